#pragma once
// The application information both translation windows give the framework:
// each program names itself (its program key, its display names) and shares
// the rest, the error-code reports in English, Japanese and Spanish among them.

#include "framework/applicationinfo.h"

#include <string>

class TranslationWindowInfo : public ApplicationInfo {
public:
    // `programKey` names the program and its preference key ("QnSnapra");
    // the two display names title its alerts in the Japanese interface and
    // in the others.
    TranslationWindowInfo(std::string programKey, std::string japaneseDisplayName,
                          std::string displayName);

    std::string GetAppName() const override { return programKey_; }
    // The program key without a leading "Varnel " of the maker.
    std::string GetRegistryAppName() const override;
    // The display name in the UI language (ANSI code page).
    std::string GetAlertTitle() const override;

    // The program key less the maker's name and one blank in front, where
    // it has them.
    static std::string WithoutMakerPrefix(const std::string& programKey);

private:
    std::string programKey_;
    std::string japaneseDisplayName_;
    std::string displayName_;
};
