/*
 * Builds one icon pack in memory and writes it out as a C++ byte array. The images are encoded
 * first, because the entries in front of them need their sizes and offsets.
 */
#include "platform/ui/iconpackwriter.h"

#include "platform/ui/iconpack.h"

#include <QBuffer>

#include <cstdio>
#include <fstream>

namespace {

void appendU32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

} // namespace

bool WriteIconPackSource(const std::string& path,
                         const std::vector<std::pair<int, QImage>>& icons) {
    std::vector<QByteArray> pngs;
    for (const auto& icon : icons) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Failing here leaves an existing file at the path untouched, since it is opened later.
        if (!icon.second.save(&buffer, "PNG"))
            return false;
        pngs.push_back(png);
    }
    std::string pack(kIconPackMagic, 4);
    // The first PNG follows the entries: with two icons it starts at 12 + 2 * 12 = 36.
    size_t offset = kIconPackHeaderBytes + icons.size() * kIconPackEntryBytes;
    size_t total = offset;
    for (const QByteArray& png : pngs)
        total += size_t(png.size());
    appendU32(pack, uint32_t(total));
    appendU32(pack, uint32_t(icons.size()));
    for (size_t i = 0; i < icons.size(); ++i) {
        appendU32(pack, uint32_t(icons[i].first));
        appendU32(pack, uint32_t(offset));
        appendU32(pack, uint32_t(pngs[i].size()));
        offset += size_t(pngs[i].size());
    }
    // Must keep the order of the entries, whose offsets were summed that way.
    for (const QByteArray& png : pngs)
        pack.append(png.constData(), size_t(png.size()));

    std::ofstream out(path);
    // The attribute "used" keeps an array that nothing refers to, and the alignment lets
    // FindPackedIcon search in steps of four.
    out << "// Generated when the module is built: its icon resources.\n"
           "__attribute__((section(\".qnicons\"), used, aligned(4)))\n"
           "static const unsigned char iconPack[] = {";
    for (size_t i = 0; i < pack.size(); ++i) {
        if (i % 16 == 0)
            out << "\n   ";
        char number[8];
        std::snprintf(number, sizeof number, " %u,", unsigned(uint8_t(pack[i])));
        out << number;
    }
    out << "\n};\n";
    return bool(out);
}
