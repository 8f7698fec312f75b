/*
 * Builds small PDFs for tests in three ways: putting a file together by hand, painting through Qt,
 * and passing a finished document through the qpdf program. The handmade way collects the object
 * bodies first and then writes them out while noting where each begins, since the cross-reference
 * table at the end needs those positions. The painted way needs a running QGuiApplication and
 * starts it first. The encrypting way works on files in a temporary folder and answers an empty
 * string when qpdf does not exit with 0.
 */
#include "platform/pdf/testpdfs.h"

#include "platform/testing/childprocess.h"
#include "platform/testing/guiapplication.h"
#include "platform/testing/tempdir.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Parentheses enclose a PDF string and the backslash escapes, so these three get a backslash in
// front: a(b becomes (a\(b).
std::string pdfString(const std::string& text) {
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

std::string contentStream(const std::string& text) {
    if (text.empty())
        return {};
    // TL sets the line height to 14 points and T* moves down by it, from 770 on a page 842 points
    // high.
    std::string stream = "BT /F1 12 Tf 14 TL 72 770 Td\n";
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        stream += pdfString(line) + " Tj T*\n";
    return stream + "ET\n";
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

std::string MinimalPdf(const std::vector<std::string>& pages) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                        "/Encoding /WinAnsiEncoding >>"};
    std::string kids;
    for (const std::string& text : pages) {
        // Object numbers are index plus one: after the three fixed objects the first page is 4 and
        // its stream 5, the next page 6 and its stream 7.
        const size_t page = objects.size() + 1;
        kids += std::to_string(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                          "/Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(page + 1) + " 0 R >>");
        const std::string stream = contentStream(text);
        objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
                          "endstream");
    }
    // Left empty until now, because Kids names the object number of every page.
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        // Readers find an entry by its number, so each must be exactly 20 bytes; the 21st holds
        // the terminating zero.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\n";
    pdf += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string PaintedPdf(const std::vector<std::string>& pages) {
    StartTestGuiApplication(SuiteFontFolders());
    QByteArray bytes;
    {
        // The painter and then the writer are destroyed at the end of this block, which finishes
        // the document; bytes is whole only after that.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setFont(QFont("IPAGothic", 12));
        const QRect area(36, 36, 400, 600);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(area, Qt::TextWordWrap, QString::fromStdString(pages[i]));
        }
    }
    return bytes.toStdString();
}

std::string EncryptedPdf(const std::string& pdf, const std::string& userPassword,
                         const std::string& ownerPassword) {
    TempDir folder("suite-pdf");
    writeFile(folder / "plain.pdf", pdf);
    ChildProcess qpdf("/usr/bin/qpdf",
                      {"--encrypt", userPassword, ownerPassword, "256", "--",
                       (folder / "plain.pdf").string(), (folder / "encrypted.pdf").string()});
    if (qpdf.wait() != 0)
        return {};
    return readFile(folder / "encrypted.pdf");
}
