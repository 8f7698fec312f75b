/*
 * Answers the framework's questions about a program from three stored names. The registry name is
 * cut from the program key on each call, while the alert title follows the UI language of the
 * moment.
 */
#include "windowparts/translationwindowinfo.h"

#include "framework/localizedtext.h"

#include <string_view>

TranslationWindowInfo::TranslationWindowInfo(std::string programKey,
                                             std::string japaneseDisplayName,
                                             std::string displayName)
    : programKey_(std::move(programKey)), japaneseDisplayName_(std::move(japaneseDisplayName)),
      displayName_(std::move(displayName)) {}

std::string TranslationWindowInfo::WithoutMakerPrefix(const std::string& programKey) {
    std::string name = programKey;
    for (std::string_view maker : {"Varnel ", "VARNEL "}) {
        // The blank is part of the prefix, so "VarnelDemo" and a bare "Varnel" stay whole.
        if (name.compare(0, maker.size(), maker) == 0)
            name.erase(0, maker.size());
    }
    return name;
}

std::string TranslationWindowInfo::GetRegistryAppName() const {
    return WithoutMakerPrefix(GetAppName());
}

std::string TranslationWindowInfo::GetAlertTitle() const {
    return ByUILanguage(displayName_, japaneseDisplayName_);
}
