#pragma once
// For tests and benchmarks: web pages shaped like the ones people visit
// (nested tables, scripts that hold tags, comments left open, CDATA,
// character references, frames, forms, entities), in the charsets pages
// come in, made from a seed.

#include <string>
#include <vector>

struct CorpusPage {
    std::string name;
    std::string utf8;        // the page's text
    std::string bytes;       // as served
    std::string encoding;    // iconv name of `bytes`
    std::string contentType; // as the server labels it
};

// Pages of every shape in every charset: about `count` of them.
std::vector<CorpusPage> MakePageCorpus(unsigned seed, size_t count);

// One page of text in UTF-8 of at least `bytes` bytes; `repertoire`
// "latin", "japanese" or "any".
std::string MakePageText(unsigned seed, size_t bytes, const std::string& repertoire);
