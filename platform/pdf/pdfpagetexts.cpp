/*
 * Opens a PDF with poppler and passes each page's text through PageTextForm, in page order. A page
 * that poppler cannot create counts as an empty text, which keeps the pages after it at their
 * numbers. The sum is held to kPageTextLimit, the bound DecodePageTexts applies too, so a result
 * is not refused there for its size.
 */
#include "platform/pdf/pdfpagetexts.h"

#include "platform/pdf/pagetextform.h"
#include "platform/pdf/pagetextframes.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>

namespace {

// Poppler tells of every flaw it works around on stderr; a damaged PDF is
// reported by the result instead.
void quietPoppler() {
    // The initialiser of a function's static runs once, so the handler is set on the first call
    // alone.
    static const bool quiet = [] {
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
}

} // namespace

std::optional<std::vector<std::string>> ReadPdfPageTexts(std::string_view pdf) {
    quietPoppler();
    // Poppler takes the length as an int; a larger size would not survive the cast below.
    if (pdf.empty() || pdf.size() > size_t(INT_MAX))
        return std::nullopt;
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), int(pdf.size())));
    if (!document || document->is_locked())
        return std::nullopt;
    const int count = document->pages();
    if (count <= 0)
        return std::nullopt;
    std::vector<std::string> pages;
    pages.reserve(size_t(count));
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        std::string text;
        if (page) {
            // Reading order without padding: sentences, not the page's picture.
            poppler::ustring units =
                page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout);
            text = PageTextForm(
                std::u16string_view(reinterpret_cast<const char16_t*>(units.data()), units.size()));
        }
        // Checked after each page, so an oversized PDF is given up early instead of being gathered
        // whole.
        total += text.size();
        if (total > kPageTextLimit)
            return std::nullopt;
        pages.push_back(std::move(text));
    }
    return pages;
}
