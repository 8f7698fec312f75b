#pragma once
// Imagers made for one measuring or drawing of a text in a rectangle, with
// a font and a background colour, on any paint device (a window, an image,
// a printer): each holds its own store. TrivialImager keeps each line in one
// row; TrivialWordWrappedImager wraps the rows at the rectangle's width.

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/wordwrappedtextimager.h"

#include <QColor>
#include <QFont>
#include <QSize>

#include <string_view>

class QPainter;
class QPaintDevice;

template <typename ImagerBase> class TrivialImagerOf : public ImagerBase {
public:
    TrivialImagerOf(QPaintDevice* device, std::u16string_view text, const QRect& rect,
                    const TextFont& font, QColor background)
        : fStore(ChunkedArrayTextStore::kDefaultChunkSize) {
        this->SetMetricsDevice(device);
        this->SetDefaultFont(font);
        this->SetDefaultTextColor(TextImager::eDefaultBackgroundColor, background);
        this->SetDefaultTextColor(TextImager::eDefaultTextColor, font.textColor);
        this->SetWindowRect(rect);
        fStore.Replace(0, 0, text.data(), text.size());
        this->SpecifyTextStore(&fStore);
    }
    ~TrivialImagerOf() override { this->SpecifyTextStore(nullptr); }

    // The width of the widest row and the height of all rows.
    QSize GetTextSize() {
        int width = 0;
        int64_t height = 0;
        for (PartitionMarker* e = this->GetPartition()->GetFirstElement(); e != nullptr;
             e = e->GetNext()) {
            auto* element = static_cast<MultiRowPartitionMarker*>(e);
            this->LayOut(element);
            for (const MultiRowPartitionMarker::Row& row : element->GetRows()) {
                width = std::max(width, row.width);
            }
            height += element->GetExtent();
        }
        return QSize(width, int(height));
    }

    // Draws with the painter's clipping; the background is filled first.
    void DrawText(QPainter& painter) { this->Draw(painter, this->GetWindowRect(), false); }

private:
    ChunkedArrayTextStore fStore;
};

using TrivialImager = TrivialImagerOf<MultiRowTextImager>;
using TrivialWordWrappedImager = TrivialImagerOf<WordWrappedTextImager>;
