/*
 * Writes frames with a WireWriter, reads the bytes back with a WireReader and compares, then does
 * the same with messages that are cut, altered or built by hand. A small table stands in for the
 * two processes: exporting stores an object under a new id and importing looks that id up, so an
 * object that made the trip is the very same pointer. The damage test reuses the sample frame,
 * which mixes the kinds of value the format treats differently.
 */
#include "platform/com/combstr.h"
#include "platform/com/safearray.h"
#include "platform/com/testwidget.h"
#include "platform/com/wireformat.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Object references by a table of its own, as the two sides of a call keep them.
class References {
public:
    WireWriter::Exporter exporter() {
        return [this](IUnknown* object, ObjectReference& reference) {
            // Ids start at 1, and each export takes a new one even for an object already in the
            // table. The sample frame exports its widget twice, as ids 1 and 2. The ComPtr keeps
            // the object alive while the table lives.
            objects_[++last_] = object;
            reference = {ObjectReference::SenderObject, last_};
            return S_OK;
        };
    }
    WireReader::Importer importer() {
        return [this](const ObjectReference& reference, IUnknown** object) {
            auto found = objects_.find(reference.id);
            // A changed byte in an id ends up here, as an unknown object and a plain error.
            if (found == objects_.end())
                return CO_E_OBJNOTCONNECTED;
            *object = found->second.get();
            (*object)->AddRef();
            return S_OK;
        };
    }

private:
    std::map<uint64_t, ComPtr<IUnknown>> objects_;
    uint64_t last_ = 0;
};

CallFrame sampleFrame(IUnknown* object) {
    CallFrame frame;
    frame.values.emplace_back(LONG(-7));
    frame.values.emplace_back(2.5);
    frame.values.emplace_back(std::u16string_view(u"テキスト"));
    // A null text must stay VT_BSTR with a null pointer, not turn into an empty VARIANT or an
    // empty text.
    ComVariant nullText;
    nullText.vt = VT_BSTR;
    frame.values.push_back(std::move(nullText));
    ComVariant odd;
    odd.vt = VT_BSTR;
    // Three bytes are not a whole number of UTF-16 characters, so this fails if lengths are ever
    // sent in characters.
    odd.bstrVal = SysAllocStringByteLen("abc", 3);
    frame.values.push_back(std::move(odd));
    frame.values.emplace_back(object);

    // A 2 x 3 array of VARIANTs holding text, a number and the object.
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, -1}};
    ComVariant grid;
    grid.vt = VT_ARRAY | VT_VARIANT;
    grid.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
    LONG at[2] = {2, 1};
    ComVariant cell(std::u16string_view(u"cell"));
    SafeArrayPutElement(grid.parray, at, &cell);
    LONG other[2] = {1, -1};
    ComVariant objectCell(object);
    SafeArrayPutElement(grid.parray, other, &objectCell);
    frame.values.push_back(std::move(grid));

    SetThreadErrorInfo(GUID_NULL, u"source", u"description");
    // Takes the error object from the thread into the frame, which also clears it there.
    GetErrorInfo(0, frame.errorInfo.put());
    return frame;
}

TEST(WireFormat, FramesComeBackAsTheyWent) {
    ComPtr<TestWidget> widget = MakeComObject<TestWidget>();
    References references;
    WireWriter writer(references.exporter());
    ASSERT_EQ(writer.putFrame(sampleFrame(widget->unknown())), S_OK);

    CallFrame back;
    WireReader reader(writer.bytes(), references.importer());
    ASSERT_EQ(reader.getFrame(back), S_OK);
    // Bytes left over would mean that the reader took less than the writer put.
    EXPECT_TRUE(reader.atEnd());
    ASSERT_EQ(back.values.size(), 7u);
    EXPECT_EQ(back.values[0].lVal, -7);
    EXPECT_EQ(back.values[1].dblVal, 2.5);
    EXPECT_EQ(back.values[2].text(), u"テキスト");
    EXPECT_EQ(back.values[3].vt, VT_BSTR);
    EXPECT_EQ(back.values[3].bstrVal, nullptr);
    EXPECT_EQ(SysStringByteLen(back.values[4].bstrVal), 3u);
    EXPECT_EQ(back.values[5].punkVal, widget->unknown());

    SAFEARRAY* grid = back.values[6].parray;
    ASSERT_EQ(back.values[6].vt, VT_ARRAY | VT_VARIANT);
    LONG lower = 0;
    SafeArrayGetLBound(grid, 2, &lower);
    EXPECT_EQ(lower, -1);
    LONG at[2] = {2, 1};
    ComVariant cell;
    SafeArrayGetElement(grid, at, &cell);
    EXPECT_EQ(cell.text(), u"cell");
    LONG other[2] = {1, -1};
    ComVariant objectCell;
    SafeArrayGetElement(grid, other, &objectCell);
    EXPECT_EQ(objectCell.punkVal, widget->unknown());

    ASSERT_TRUE(back.errorInfo);
    ComBstr description;
    back.errorInfo->GetDescription(description.put());
    EXPECT_EQ(description.str(), u"description");
}

// Every cut and every changed byte of a message reads as an error or as
// some frame, never as a crash or a leak.
TEST(WireFormat, DamagedMessagesAreRefused) {
    ComPtr<TestWidget> widget = MakeComObject<TestWidget>();
    References references;
    WireWriter writer(references.exporter());
    ASSERT_EQ(writer.putFrame(sampleFrame(widget->unknown())), S_OK);
    const QByteArray& whole = writer.bytes();
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        // The reader keeps a reference to the byte array, so the cut copy needs a name and must
        // outlive it.
        QByteArray part = whole.left(cut);
        CallFrame frame;
        WireReader reader(part, references.importer());
        // No cut can pass: the frame ends with the four bytes of the help context, and the reader
        // needs the last of them.
        EXPECT_TRUE(FAILED(reader.getFrame(frame))) << "cut at " << cut;
    }
    for (qsizetype i = 0; i < whole.size(); ++i) {
        for (char value : {char(0), char(0x7F), char(0xFF)}) {
            QByteArray changed = whole;
            changed[i] = value;
            CallFrame frame;
            WireReader reader(changed, references.importer());
            // The result is not checked, because a changed byte inside a number or a text still
            // gives a valid frame.
            reader.getFrame(frame);
        }
    }
}

// An empty dimension after a long one: the long one alone would need more
// bytes than the message has left.
TEST(WireFormat, EmptyArraysOfManyDimensionsComeBack) {
    SAFEARRAYBOUND bounds[2] = {{1000, 0}, {0, 0}};
    CallFrame frame;
    frame.values.emplace_back();
    frame.values[0].vt = VT_ARRAY | VT_I4;
    frame.values[0].parray = SafeArrayCreate(VT_I4, 2, bounds);
    WireWriter writer;
    ASSERT_EQ(writer.putFrame(frame), S_OK);

    CallFrame back;
    // After the bounds one byte is left, the flag for no error information. The 1000 alone exceeds
    // that limit, but the 0 after it makes the count 0, so the array is accepted.
    WireReader reader(writer.bytes());
    ASSERT_EQ(reader.getFrame(back), S_OK);
    ASSERT_EQ(back.values[0].vt, VT_ARRAY | VT_I4);
    EXPECT_EQ(SafeArrayElementCount(back.values[0].parray), 0u);
    LONG upper = 0;
    SafeArrayGetUBound(back.values[0].parray, 1, &upper);
    EXPECT_EQ(upper, 999);
}

TEST(WireFormat, HugeCountsAreRefusedBeforeAnythingIsMade) {
    WireWriter writer;
    writer.putUint32(1);
    VARTYPE vt = VT_ARRAY | VT_I4;
    // The type goes low byte first, as a little-endian machine lays out the VARTYPE that
    // getVariant reads whole.
    writer.putUint8(uint8_t(vt & 0xFF));
    writer.putUint8(uint8_t(vt >> 8));
    writer.putUint8(1);
    writer.putUint32(2);
    for (int dim = 0; dim < 2; ++dim) {
        // Nothing follows the bounds, so the limit is 0 and the first dimension already exceeds
        // it; no array is created.
        writer.putUint32(0xFFFFFFFF);
        writer.putInt32(0);
    }
    CallFrame frame;
    WireReader reader(writer.bytes());
    EXPECT_EQ(reader.getFrame(frame), RPC_E_INVALID_DATA);
}

} // namespace
