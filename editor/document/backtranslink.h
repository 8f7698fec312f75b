#pragma once
// The hand-over of a translation to the quick translation window, which
// translates it back with the reversed engine pair so that the user can
// check it. One instance at most, living for one command.

#include <string>

class BackTransLink {
public:
    // The most text handed over, in UTF-16 units.
    static constexpr size_t kMaxText = 64000;

    // The instance, made with both strings empty when there is none.
    static BackTransLink* Get();
    static void Free();

    void SetEnginePair(const std::u16string& pair) { enginePair_ = pair; }
    // Keeps the first kMaxText units.
    void SetText(const std::u16string& text) { text_ = text.substr(0, kMaxText); }
    const std::u16string& GetEnginePair() const { return enginePair_; }
    const std::u16string& GetText() const { return text_; }

    // Nothing when the text or the pair is empty. Otherwise the window gets
    // the text and the pair and comes to the front. Failures to start it or
    // to hand the text over are thrown (StartApplet, SendAppletCommand) for
    // the command to report; a window that cannot come to the front is
    // left where it is.
    void Send();

private:
    BackTransLink() = default;

    std::u16string enginePair_;
    std::u16string text_;
};
