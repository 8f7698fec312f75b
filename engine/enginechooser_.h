#pragma once
// The chooser of language pairs that the engine chooser button and menus
// share: the installed pairs as the owner offers them, the current pair, and
// the names of the pairs' pictures.

#include "engine/translationengineinfoptr.h"
#include "platform/ui/hwnd.h"

#include <string>
#include <vector>

class EngineChooser_ {
public:
    // Whoever keeps the current pair and its engine's configuration.
    class Owner {
    public:
        virtual ~Owner() = default;

        // A new options object of the description's engine with its stored configuration.
        virtual ComPtr<IDispatch>
        CreateConfiguredOptions(const TranslationEngineInfoPtr& description) = 0;
        virtual void SaveEngineConfigurationFor(const TranslationEngineInfoPtr& description,
                                                IDispatch* options) = 0;
        // Whether the user accepted the edited options.
        virtual bool EditEngineOptions(const TranslationEngineInfoPtr& description,
                                       IDispatch* options, HWND parent) = 0;
        virtual std::string GetCurrentLanguagePair() = 0;
        virtual void SetCurrentLanguagePair(const std::string& pair) = 0;
        // 0 hidden, 1 shown disabled, 2 shown enabled.
        virtual int GetPairAvailability(const std::string& sourceLanguage,
                                        const std::string& targetLanguage) = 0;
    };

    // Command ids of the pair items: kFirstPairCommand + index in the list.
    static constexpr UINT kFirstPairCommand = 1234;
    static constexpr UINT kLastPairCommand = 1334;
    static constexpr UINT kOptionsCommand = 101;
    // Every picture's name starts so; the rest is the two languages.
    static constexpr const char* kBitmapPrefix = "LanguagePickerBM_";

    EngineChooser_() = default;
    virtual ~EngineChooser_() = default;

    // Takes the owner (not owned; null: none) and refreshes when it differs
    // or `force` is set.
    void SetOwner(Owner* owner, bool force);
    Owner* GetOwner() const { return fOwner; }

    // BuildPairList, then RebuildPairText.
    virtual void Refresh();
    // The installed pairs the owner shows, in the locator's order; none when
    // the locator fails.
    virtual void BuildPairList();
    // The current pair changed.
    virtual void Redraw() {}
    // The owner's current pair, else (when asked to) the first enabled one.
    void RebuildPairText();
    // Pair `index` of the list becomes the owner's and the chooser's.
    void OnPairChosen(size_t index);

    const std::string& GetCurrentPair() const { return fCurrentPair; }
    const std::vector<std::string>& GetPairList() const { return fPairs; }
    bool IsPairEnabled(size_t index) const { return index < fEnabled.size() && fEnabled[index]; }
    // The index of the pair in the list; the list's size when absent.
    size_t IndexOfPair(const std::string& pair) const;

    // The text before the first space / after the last one; of the current
    // pair for an empty text; the whole text without a space.
    std::string SourceLanguageOf(const std::string& pair) const;
    std::string TargetLanguageOf(const std::string& pair) const;
    // The name of the pair's picture.
    std::string BitmapNameForPair(const std::string& pair) const;
    // "E->J", or "?->?" without a current pair.
    std::string PairLabel() const;

    // Pairs whose pictures have names of their own; empty here.
    std::vector<std::string> overridePairs;
    std::vector<std::string> overrideBitmapNames;
    bool useFirstEnabled = true;

protected:
    Owner* fOwner = nullptr;
    std::string fCurrentPair;
    std::vector<std::string> fPairs;
    std::vector<bool> fEnabled;
};
