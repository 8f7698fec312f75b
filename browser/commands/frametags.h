#pragma once
// Frame tags in a page's HTML text: finding the FRAME or IFRAME tag that
// shows a frame (by its name, or by its source), and putting a new source
// into it. Names and sources are matched as attribute values only, whole.

#include <optional>
#include <string>

bool IsNameChar(char16_t c);

// Position of the "<" of the frame tag whose name attribute is `name`.
std::optional<size_t> FindFrameTagByName(const std::u16string& html, const std::u16string& name);
// Position of the "<" of the frame tag whose source is the frame's address
// `href`, written relative to the parent's address or whole.
std::optional<size_t> FindFrameTagBySrc(const std::u16string& html, const std::u16string& parentURL,
                                        const std::u16string& href);
// The source text a parent page most likely wrote for the frame.
std::u16string GuessSrcAttribute(const std::u16string& parentURL, const std::u16string& href);
// Replaces the value of the tag's src attribute; nothing when it has none.
void SetFrameTagSrc(std::u16string& html, size_t position, const std::u16string& src);
// The frame's tag (by name when it has one, else by source) gets the new source.
void ReplaceFrameSrc(std::u16string& html, const std::u16string& parentURL,
                     const std::u16string& name, const std::u16string& href,
                     const std::u16string& src);
