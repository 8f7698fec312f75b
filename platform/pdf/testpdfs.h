#pragma once
// PDFs that tests make for themselves.

#include <string>
#include <vector>

// One page per text, each line of ASCII text drawn in the standard
// Helvetica font, written by hand; an empty text gives a page with nothing
// on it and no pages give a document without any.
std::string MinimalPdf(const std::vector<std::string>& pages);

// One page per UTF-8 text, painted by Qt's PDF writer in IPA Gothic (which
// holds Japanese and Latin letters), as office programs write PDFs: an
// embedded font subset with its own character codes. Starts the test's
// QGuiApplication with the suite's fonts when none runs.
std::string PaintedPdf(const std::vector<std::string>& pages);

// `pdf` encrypted with AES-256 by qpdf; an empty user password lets anyone
// open it.
std::string EncryptedPdf(const std::string& pdf, const std::string& userPassword,
                         const std::string& ownerPassword);
