#include "engine/enginechooser_.h"

#include "engine/translationenginelocatorptr.h"

#include <algorithm>

namespace {

constexpr int kPairShownEnabled = 2;
constexpr int kPairShownDisabled = 1;

} // namespace

void EngineChooser_::SetOwner(Owner* owner, bool force) {
    if (owner == fOwner && !force)
        return;
    fOwner = owner;
    Refresh();
}

void EngineChooser_::Refresh() {
    BuildPairList();
    RebuildPairText();
}

void EngineChooser_::BuildPairList() {
    fPairs.clear();
    fEnabled.clear();
    std::vector<std::string> installed;
    try {
        TranslationEngineLocatorPtr locator;
        locator.Create();
        installed = locator.GetPairNamesA(true);
    } catch (...) {
        return;
    }
    for (const std::string& pair : installed) {
        int answer = kPairShownEnabled;
        if (fOwner) {
            try {
                answer =
                    fOwner->GetPairAvailability(SourceLanguageOf(pair), TargetLanguageOf(pair));
            } catch (...) {
                answer = 0;
            }
        }
        if (answer == kPairShownEnabled || answer == kPairShownDisabled) {
            fPairs.push_back(pair);
            fEnabled.push_back(answer == kPairShownEnabled);
        }
    }
}

void EngineChooser_::RebuildPairText() {
    std::string text;
    if (fOwner) {
        try {
            text = fOwner->GetCurrentLanguagePair();
        } catch (...) {
            text.clear();
        }
    }
    if (text.empty() && useFirstEnabled) {
        for (size_t i = 0; i < fPairs.size(); ++i) {
            if (fEnabled[i]) {
                text = fPairs[i];
                break;
            }
        }
    }
    if (text != fCurrentPair) {
        fCurrentPair = text;
        Redraw();
    }
}

void EngineChooser_::OnPairChosen(size_t index) {
    if (index >= fPairs.size() || fPairs[index] == fCurrentPair)
        return;
    const std::string pair = fPairs[index];
    if (fOwner)
        fOwner->SetCurrentLanguagePair(pair);
    fCurrentPair = pair;
    Redraw();
}

size_t EngineChooser_::IndexOfPair(const std::string& pair) const {
    return size_t(std::find(fPairs.begin(), fPairs.end(), pair) - fPairs.begin());
}

std::string EngineChooser_::SourceLanguageOf(const std::string& pair) const {
    const std::string& text = pair.empty() ? fCurrentPair : pair;
    return text.substr(0, text.find(' '));
}

std::string EngineChooser_::TargetLanguageOf(const std::string& pair) const {
    const std::string& text = pair.empty() ? fCurrentPair : pair;
    const size_t space = text.rfind(' ');
    return space == std::string::npos ? text : text.substr(space + 1);
}

std::string EngineChooser_::BitmapNameForPair(const std::string& pair) const {
    if (pair.empty())
        return std::string(kBitmapPrefix) + "Unknown";
    for (size_t i = 0; i < overridePairs.size() && i < overrideBitmapNames.size(); ++i) {
        if (overridePairs[i] == pair)
            return overrideBitmapNames[i];
    }
    return kBitmapPrefix + SourceLanguageOf(pair) + TargetLanguageOf(pair);
}

std::string EngineChooser_::PairLabel() const {
    if (fCurrentPair.empty())
        return "?->?";
    const std::string source = SourceLanguageOf(fCurrentPair);
    const std::string target = TargetLanguageOf(fCurrentPair);
    return source.substr(0, 1) + "->" + target.substr(0, 1);
}
