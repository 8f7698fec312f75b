#pragma once
// The file language: the language the user picked in the open dialog for
// the file being opened ("Japanese" or "Chinese"), empty otherwise. Set by
// the Open command for the time the chosen file opens; the text and PDF
// import read it.

#include <string>

std::string& FileLanguageChoice();
