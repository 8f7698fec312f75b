#pragma once
// The tables of a hive, and the checks that a database holds a hive that
// can be used safely: its tables are a hive's, and its keys form one tree.

class SqliteDatabase;

// Makes whatever is missing of the hive's tables.
extern const char* const kHiveSchema;

// Every hive table present has the columns and unique keys of the schema,
// and nothing (a view, a trigger) stands in for or acts on them. Tables
// that are missing are not a fault: kHiveSchema makes them.
bool HasHiveSchema(SqliteDatabase& db);

// Every hive table and the root key are there: kHiveSchema would add nothing.
bool HasEveryHiveTable(SqliteDatabase& db);

// Exactly one key, the root (id 1), has no parent, and every key is reached
// from it: no key loops back to itself or hangs below a missing one.
bool KeysFormOneTree(SqliteDatabase& db);
