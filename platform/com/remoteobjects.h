#pragma once
// Objects shared between processes over the session bus.
//
// An object this process hands to another is exported: it gets an id, and
// the table counts the references each peer holds on it, so that it is let
// go when they release them or leave the bus. An object of another process
// is reached through one ObjectProxy per object, whose calls travel as
// requests "Call" (and "QueryInterface", "Release") to the peer, which runs
// them in the object's apartment.

#include "platform/com/apartment.h"
#include "platform/com/wireformat.h"

#include <QString>

namespace RemoteObjects {

// Writes interface pointers into a message for `peer`. Objects of this
// process are exported as living in `home`, by default the apartment of the
// thread that writes; proxies of `peer`'s own objects go back as its own.
// An exported object answers only the peers it was handed to. `keep` is
// held until `peer` has let go of the objects written.
WireWriter::Exporter ExporterFor(const QString& peer, std::shared_ptr<Apartment> home = nullptr,
                                 std::shared_ptr<void> keep = nullptr);

// Reads interface pointers from a message of `peer`, as the calling thread's
// apartment may use them.
WireReader::Importer ImporterFrom(const QString& peer);

// How many objects other processes hold of this one.
size_t ExportedObjectCount();

} // namespace RemoteObjects

namespace RemoteObjects {

// Asks `owner` for the object it keeps for `clsid` under the request
// `member` (its class object, its active object).
HRESULT RequestObject(const QString& owner, const QString& member, REFCLSID clsid,
                      IUnknown** object);

// Where the object this process keeps for a CLSID lives, or a failure.
using ObjectFinder = std::function<HRESULT(REFCLSID clsid, std::shared_ptr<Apartment>& home)>;
// Takes that object for another process, in its apartment; `keep` (which
// may stay null) is held until that process lets go of the object.
using ObjectTaker =
    std::function<HRESULT(REFCLSID clsid, ComPtr<IUnknown>& object, std::shared_ptr<void>& keep)>;
// Answers RequestObject(…, member, …) of other processes: `locate` on a
// worker thread, `take` in the apartment it names.
void ServeObjectRequests(const QString& member, ObjectFinder locate, ObjectTaker take);

} // namespace RemoteObjects
