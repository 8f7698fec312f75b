// QnReg: reads and changes the suite's registry from a shell, as `reg` does
// on the system the suite comes from. Exits 0 when done, 1 on an error (said
// on standard error) or when the user answers no.

#include "platform/registry/regdata.h"
#include "platform/registry/regrun.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool askUser(const std::string& question) {
    std::cout << question << " " << std::flush;
    std::string answer;
    if (std::getline(std::cin, answer) && !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y'))
        return true;
    std::cout << "The operation was cancelled.\n";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    RegCommand command;
    try {
        command = ParseRegCommand(arguments);
    } catch (const RegCommandError& e) {
        std::cerr << "QnReg: ERROR: " << e.what() << "\nType \"QnReg /?\" for how to use it.\n";
        return 1;
    }
    try {
        return RunRegCommand(command, std::cout, askUser);
    } catch (const RegCommandError& e) {
        std::cerr << "QnReg: ERROR: " << e.what() << "\n";
        return 1;
    }
}
