#pragma once
// Whether the editor can import PDF files: its PDF text library is loaded.

bool IsPdfImportAvailable();
