#pragma once
// For tests: an exported HTML page as a real HTML parser (gumbo) reads it.

#include <string>
#include <vector>

struct ExportedPage {
    std::string title;
    // Each row's cells: their text as a browser shows it, without the white
    // space around it.
    std::vector<std::vector<std::string>> rows;
    // The face of every font element, in document order.
    std::vector<std::string> fontFaces;
    int lineBreaks = 0;
};

ExportedPage ParseExportedPage(const std::string& html);
