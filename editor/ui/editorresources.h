#pragma once
// The editor's resources made once at start-up: its three menus in English
// and Japanese, its accelerator tables, its main toolbar and its strings.

void RegisterEditorResources();
