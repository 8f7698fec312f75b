/*
 * Reads and rewrites the numbered dictionary list through named string options and tells
 * dictionaries apart by kind. Pruning and the user list start from a full read, and reading and
 * writing share the rule that the first empty value ends the list. Questions of kind go to
 * IEngineOptions2 when the object has it and to the file extension otherwise. Pruning goes through
 * checker_, which the constructor fills from whichever interface is there.
 */
#include "addinhelper/optionsdictionaries.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <QString>

namespace {

std::u16string optionName(size_t number) {
    return u"Dictionary_" + QString::number(number).toStdU16String();
}

std::u16string_view extensionOf(std::u16string_view path) {
    const size_t folderEnd = path.find_last_of(u"\\/:");
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string_view::npos ||
        (folderEnd != std::u16string_view::npos && dot < folderEnd))
        return {};
    return path.substr(dot);
}

bool equalNoCase(std::u16string_view a, std::u16string_view b) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(a.data()), qsizetype(a.size()))
               .compare(QString::fromRawData(reinterpret_cast<const QChar*>(b.data()),
                                             qsizetype(b.size())),
                        Qt::CaseInsensitive) == 0;
}

} // namespace

OptionsDictionaries::OptionsDictionaries(IDispatch* options) : options_(options) {
    checker_ = options_.GetOptions2();
    if (!checker_)
        checker_ = ComPtr<IDispatch>(options).query<IEngineOptions>();
}

std::vector<std::u16string> OptionsDictionaries::ReadDictionaryList() const {
    std::vector<std::u16string> names;
    for (size_t number = 0;; ++number) {
        std::u16string name = options_.GetString(optionName(number));
        if (name.empty())
            return names;
        names.push_back(std::move(name));
    }
}

void OptionsDictionaries::WriteDictionaryList(const std::vector<std::u16string>& names) const {
    for (size_t number = 0; number < names.size(); ++number)
        options_.SetOption(optionName(number), names[number]);
    // Ends the list at n, so leftovers of a longer earlier list are not read.
    options_.SetOption(optionName(names.size()), u"");
}

bool OptionsDictionaries::answers(HRESULT (IEngineOptions2::*test)(BSTR, LONG*),
                                  std::u16string_view path, std::u16string_view extension) const {
    if (IEngineOptions2* options2 = options_.GetOptions2()) {
        LONG answer = 0;
        // A failed call is thrown; it does not fall back to the extension.
        ThrowIfFailed((options2->*test)(ComBstr(path).get(), &answer));
        return answer != 0;
    }
    return equalNoCase(extensionOf(path), extension);
}

bool OptionsDictionaries::IsSystemDictionary(std::u16string_view path) const {
    return answers(&IEngineOptions2::IsSystemDictionary, path, u".SD");
}

bool OptionsDictionaries::IsTechnicalDictionary(std::u16string_view path) const {
    return answers(&IEngineOptions2::IsTechnicalDictionary, path, u".TD");
}

bool OptionsDictionaries::IsUserDictionary(std::u16string_view path) const {
    return answers(&IEngineOptions2::IsUserDictionary, path, u".UD");
}

std::vector<std::u16string> OptionsDictionaries::UserDictionaryList() const {
    std::vector<std::u16string> users;
    for (std::u16string& name : ReadDictionaryList())
        if (IsUserDictionary(name))
            users.push_back(std::move(name));
    return users;
}

void OptionsDictionaries::PruneDictionaryList() const {
    std::vector<std::u16string> kept;
    // The whole list is read before anything is written, so renumbering cannot disturb the loop.
    // With entries 0 to 2 and 1 refused, the old 2 moves to 1 and 2 becomes empty.
    for (std::u16string& name : ReadDictionaryList())
        if (SUCCEEDED(checker_->CheckUserDictionary(ComBstr(name).get(), 0)))
            kept.push_back(std::move(name));
    WriteDictionaryList(kept);
}
