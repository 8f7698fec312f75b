/*
 * Turns records into plain structs and back, so that tests can write expected records as literals
 * and compare them. A round trip keeps the ranges and the entry values, but not which records
 * shared an entry.
 */
#pragma once
// Word records as plain values that tests compare and print.

#include "framework/wordalignmentrecord.h"

#include <ostream>
#include <vector>

struct RecordValues {
    std::vector<WordRange> src;
    std::vector<WordRange> trg;
    SharedWordEntry entry;
    bool operator==(const RecordValues&) const = default;
};

inline std::vector<RecordValues> ValuesOf(const std::vector<WordAlignmentRecord>& records) {
    std::vector<RecordValues> values;
    for (const WordAlignmentRecord& record : records) {
        values.push_back({record.srcRanges, record.trgRanges, record.GetEntryValues()});
    }
    return values;
}

// Each record gets an entry of its own, even where the values are equal or came from a record
// without one.
inline std::vector<WordAlignmentRecord> RecordsOf(const std::vector<RecordValues>& values) {
    std::vector<WordAlignmentRecord> records;
    for (const RecordValues& v : values) {
        records.emplace_back(v.src, v.trg, v.entry.DictID, v.entry.DictWordLen,
                             v.entry.SrcPartOfSpeech, v.entry.TrgPartOfSpeech);
    }
    return records;
}

// Found by GoogleTest through the argument's type when a comparison fails; prints for example: src
// {0,1} trg {0,2} entry {5,1,7,8}.
inline void PrintTo(const RecordValues& v, std::ostream* out) {
    auto ranges = [out](const std::vector<WordRange>& list) {
        for (const WordRange& r : list) {
            *out << " {" << r.Start << "," << r.Length << "}";
        }
    };
    *out << "src";
    ranges(v.src);
    *out << " trg";
    ranges(v.trg);
    *out << " entry {" << v.entry.DictID << "," << v.entry.DictWordLen << ","
         << v.entry.SrcPartOfSpeech << "," << v.entry.TrgPartOfSpeech << "}";
}
