/*
 * Finds an open document by reducing the wanted path and the path of each document to one
 * canonical form and comparing the strings.
 */
#include "editor/ui/opendocumentlookup.h"

#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/vrtadocmanager.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A file that does not exist keeps its cleaned absolute path.
std::string canonicalPath(const std::string& path) {
    const std::string cleaned = CleanDocumentPath(path);
    const QString canonical = QFileInfo(QFile::decodeName(cleaned.c_str())).canonicalFilePath();
    return canonical.isEmpty() ? cleaned : QFile::encodeName(canonical).toStdString();
}

} // namespace

TranslatorAssistantDoc* FindOpenDocument(const std::string& path) {
    const std::string wanted = canonicalPath(path);
    for (TranslatorAssistantDoc* document : TranslatorAssistantDoc::AllDocuments()) {
        // A document without a path is skipped before its empty path can be cleaned and resolved
        // into something that might match.
        if (!document->GetPathName().empty() && canonicalPath(document->GetPathName()) == wanted)
            return document;
    }
    return nullptr;
}
