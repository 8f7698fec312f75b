/*
 * Holds the SQL that makes a hive's tables and root key, and the checks of a database against it.
 * The expected shapes are not written down a second time: the schema is run in an in-memory
 * database, and the same code describes those tables and the real ones as strings to compare. A
 * change to the columns or unique keys in kHiveSchema therefore moves the check with it, and files
 * made with the earlier shape then fail HasHiveSchema.
 */
#include "platform/registry/hiveschema.h"

#include "platform/registry/sqlitedb.h"

#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Can be run on a hive that is already complete: present tables are kept and the root row is
// ignored when it exists. AUTOINCREMENT keeps the id of a deleted key from being given to another.
// UNIQUE(parent, fold) allows one key per folded name under a parent, but SQLite treats NULLs as
// distinct, so it does not stop a second key without a parent; KeysFormOneTree looks for that.
const char* const kHiveSchema = R"(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER,
  name BLOB NOT NULL,
  fold BLOB NOT NULL,
  written INTEGER NOT NULL,
  UNIQUE(parent, fold));
CREATE TABLE IF NOT EXISTS vals(
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  fold BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, fold));
CREATE TABLE IF NOT EXISTS changes(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  path BLOB NOT NULL,
  kinds INTEGER NOT NULL,
  subtree INTEGER NOT NULL);
INSERT OR IGNORE INTO keys(id, parent, name, fold, written) VALUES(1, NULL, x'', x'', 0);
)";

namespace {

// The checks below repeat these names, and their count of 3, in their SQL; a new table has to be
// added there too.
const char* const kHiveTables[] = {"keys", "vals", "changes"};

// Per table: its columns and its unique keys, as SQLite reports them.
using TableShapes = std::map<std::string, std::string>;

std::string text(const SqliteStatement& row, int column) {
    return std::string(row.blob(column));
}

// For keys the text starts "id INTEGER 0 1;parent INTEGER 0 0;" (name, type, not null, primary
// key) and ends "unique(parent,fold,);".
std::string shapeOf(SqliteDatabase& db, const char* table) {
    std::string shape;
    SqliteStatement columns(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)");
    columns.bindText(1, table);
    while (columns.step())
        shape += text(columns, 0) + " " + text(columns, 1) + " " +
                 std::to_string(columns.integer(2)) + " " + std::to_string(columns.integer(3)) +
                 ";";
    // A set, so that neither the order in which SQLite lists the indexes nor two indexes over the
    // same columns change the shape.
    std::set<std::string> uniqueKeys;
    std::vector<std::string> indexes;
    SqliteStatement list(db, "SELECT name FROM pragma_index_list(?) WHERE \"unique\"");
    list.bindText(1, table);
    while (list.step())
        indexes.push_back(text(list, 0));
    for (const std::string& index : indexes) {
        SqliteStatement columnsOf(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
        columnsOf.bindText(1, index.c_str());
        std::string key;
        while (columnsOf.step())
            key += text(columnsOf, 0) + ",";
        uniqueKeys.insert(key);
    }
    for (const std::string& key : uniqueKeys)
        shape += "unique(" + key + ");";
    return shape;
}

TableShapes shapesOf(SqliteDatabase& db) {
    TableShapes shapes;
    for (const char* table : kHiveTables) {
        SqliteStatement exists(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
        // A missing table gets no entry at all, which is how HasHiveSchema comes to accept it.
        if (exists.bindText(1, table).step())
            shapes[table] = shapeOf(db, table);
    }
    return shapes;
}

const TableShapes& referenceShapes() {
    static const TableShapes shapes = [] {
        SqliteDatabase fresh(":memory:", SQLITE_OPEN_READWRITE, 0);
        fresh.exec(kHiveSchema);
        return shapesOf(fresh);
    }();
    return shapes;
}

} // namespace

bool HasHiveSchema(SqliteDatabase& db) {
    // Any view or trigger is refused, whatever it refers to, and so is an index that bears a
    // table's name.
    SqliteStatement strangers(db, "SELECT 1 FROM sqlite_schema WHERE type IN ('view', 'trigger') "
                                  "OR (type <> 'table' AND name IN ('keys', 'vals', 'changes'))");
    if (strangers.step())
        return false;
    const TableShapes& reference = referenceShapes();
    // Walks the tables found, not the reference. at() finds each of them, because both maps draw
    // on kHiveTables and the reference has all three.
    for (const auto& [table, shape] : shapesOf(db))
        if (reference.at(table) != shape)
            return false;
    return true;
}

bool HasEveryHiveTable(SqliteDatabase& db) {
    SqliteStatement tables(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' "
                               "AND name IN ('keys', 'vals', 'changes')");
    // Tested before the root is looked up, since a query on a missing keys table could not be
    // prepared.
    if (!tables.step() || tables.integer(0) != 3)
        return false;
    SqliteStatement root(db, "SELECT 1 FROM keys WHERE id = 1 AND parent IS NULL");
    return root.step();
}

bool KeysFormOneTree(SqliteDatabase& db) {
    // UNION ends the walk at a key met twice, so a loop cannot hang it.
    SqliteStatement check(db, "SELECT (SELECT count(*) FROM keys WHERE parent IS NULL) = 1 "
                              "AND EXISTS (SELECT 1 FROM keys WHERE id = 1 AND parent IS NULL) "
                              "AND (WITH RECURSIVE down(id) AS (SELECT 1 UNION "
                              "SELECT k.id FROM keys k JOIN down ON k.parent = down.id) "
                              "SELECT count(*) FROM down) = (SELECT count(*) FROM keys)");
    return check.step() && check.integer(0) == 1;
}
