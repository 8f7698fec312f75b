/*
 * Runs a list of texts through a translation engine as a chain of jobs, each started from the end
 * callback of the one before. Translate resets the shared state, starts the first job and waits on
 * an event; a ChainLink then feeds its text to the engine, passes the output to Write and reports
 * the end to Ended, which starts the next job. The event is signalled when no text is left or a
 * job fails. The state has no lock, so it relies on jobs running one at a time and on the caller
 * staying in the wait meanwhile.
 */
#include "platform/engine/standin/chainedtranslations.h"

#include "platform/com/combstr.h"
#include "platform/com/dispatchobject.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

// One job's callbacks: hands out its text once and passes on what comes back.
class ChainLink
    : public DispatchObject<ITranslationSource, IPOSSettingTranslationSource, ITranslationSink,
                            IFancyTranslationSink, ISimplrEzurelationProgress> {
public:
    // The link keeps a plain reference to its chain and a view of its text; it owns neither.
    explicit ChainLink(ChainedTranslations& chain) : chain_(chain) {}

    // Only while no engine holds the link.
    void Begin(std::u16string_view text) {
        text_ = text;
        given_ = false;
    }

    // Answered in the order the engine asks, before the general search.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        // A null object pointer or an interface not listed here goes on to the base class, which
        // decides the result.
        void* found = asked<ITranslationSource, IPOSSettingTranslationSource, IFancyTranslationSink,
                            ITranslationSink, ISimplrEzurelationProgress>(riid);
        if (!found || !object)
            return DispatchObject::QueryInterface(riid, object);
        *object = found;
        // The caller receives a counted reference, as COM requires of QueryInterface.
        AddRef();
        return S_OK;
    }

    HRESULT ReadCharacters(BSTR* text) override {
        if (!text)
            return STG_E_INVALIDPOINTER;
        *text = ComBstr(given_ ? std::u16string_view() : text_).detach();
        given_ = true;
        return S_OK;
    }
    // No settings: the arrays stay empty.
    HRESULT ReadCharactersWithPOSSettings(BSTR* text, VARIANT* starts, VARIANT* lengths,
                                          VARIANT* names) override {
        if (!starts || !lengths || !names)
            return STG_E_INVALIDPOINTER;
        VariantInit(starts);
        VariantInit(lengths);
        VariantInit(names);
        return ReadCharacters(text);
    }
    HRESULT WriteCharacters(BSTR text) override {
        chain_.Write(text);
        return S_OK;
    }
    HRESULT WriteSentence(VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                          VARIANT, VARIANT, INT, BSTR outputText) override {
        return WriteCharacters(outputText);
    }
    HRESULT NotificationFrequency(FLOAT* seconds) override {
        if (!seconds)
            return STG_E_INVALIDPOINTER;
        *seconds = -1.0f;
        return S_OK;
    }
    HRESULT NoteBytesProcessed(INT) override { return S_OK; }
    HRESULT Done(LONG terminatedNormally) override {
        chain_.Ended(terminatedNormally != 0);
        return S_OK;
    }

private:
    // The first of `Asked` that is `riid`, or null.
    template <class... Asked> void* asked(REFIID riid) {
        // The fold keeps the first match: once found is set, the condition holds for each later
        // interface and found is assigned to itself.
        void* found = nullptr;
        ((found = found || riid != IidOf<Asked> ? found : static_cast<Asked*>(this)), ...);
        return found;
    }

    ChainedTranslations& chain_;
    std::u16string_view text_;
    bool given_ = false;
};

ChainedTranslations::ChainedTranslations(ITranslationEngine3* engine)
    : engine_(engine), finished_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    for (ComPtr<ChainLink>& link : links_)
        link = MakeComObject<ChainLink>(*this);
}

ChainedTranslations::~ChainedTranslations() = default;

bool ChainedTranslations::Translate(const std::vector<std::u16string_view>& texts) {
    texts_ = &texts;
    next_ = 0;
    translation_.clear();
    failed_ = false;
    startNext();
    // The wait gives up after 600000 ms, ten minutes, and the result is then false.
    const bool finished = WaitForSingleObject(finished_.get(), 600000) == WAIT_OBJECT_0;
    job_ = nullptr;
    return finished && !failed_;
}

void ChainedTranslations::Write(BSTR text) {
    // SysStringLen gives 0 for a null BSTR, and the explicit length keeps embedded null
    // characters.
    translation_.append(text ? text : u"", SysStringLen(text));
}

void ChainedTranslations::Ended(bool normal) {
    // A failure sticks, so startNext signals the end instead of starting the remaining texts.
    failed_ = failed_ || !normal;
    startNext();
}

void ChainedTranslations::startNext() {
    // The job just ended is let go first: the engine then uses it again.
    job_ = nullptr;
    // An empty list ends here at once, so Translate returns true without starting a job.
    if (next_ == texts_->size() || failed_) {
        SetEvent(finished_.get());
        return;
    }
    // Links are used in turn: with four of them, texts 0 to 3 get links 0 to 3 and text 4 gets
    // link 0 again.
    ChainLink* link = links_[next_ % kLinks].get();
    // Text and index are set before the job starts, since the engine's thread may read the text
    // and reach Done from then on.
    link->Begin((*texts_)[next_++]);
    IDispatch* self = static_cast<ITranslationSource*>(link);
    if (FAILED(engine_->StartTranslation(self, self, self, nullptr, job_.put()))) {
        failed_ = true;
        SetEvent(finished_.get());
    }
}
