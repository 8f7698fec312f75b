/*
 * Checks the reference counts kept by ComPtr and the interface lookup of ComObject. The ComPtr
 * tests use a CountingObject on the stack, whose count starts at 0 and whose Release deletes
 * nothing, so the count can be read after each step and must be 0 once the inner block has
 * destroyed the pointers. The ComObject test needs an object that deletes itself, so it uses
 * Greeter, which reports its end through a flag outside the object.
 */
#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/com/countingobject_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ComPtr, EveryPathGivesItsReferenceBack) {
    CountingObject object;
    {
        ComPtr<IDispatch> a(&object);
        EXPECT_EQ(object.references, 1u);
        ComPtr<IDispatch> copy(a);
        EXPECT_EQ(object.references, 2u);
        // Converting to a base interface by copy takes a reference of its own; the move at
        // movedBase takes over an existing one.
        ComPtr<IUnknown> base(copy);
        EXPECT_EQ(object.references, 3u);
        ComPtr<IDispatch> moved(std::move(copy));
        EXPECT_EQ(object.references, 3u);
        EXPECT_FALSE(copy);
        ComPtr<IUnknown> movedBase(std::move(moved));
        EXPECT_EQ(object.references, 3u);
        ComPtr<IDispatch> assigned;
        assigned = a;
        EXPECT_EQ(object.references, 4u);
        // The alias makes the next line a self-assignment. reset adds a reference before it
        // releases the old one, so the count goes from 4 to 5 and back.
        ComPtr<IDispatch>& same = assigned;
        assigned = same;
        EXPECT_EQ(object.references, 4u);
        // Releases the reference assigned held and takes over the one from a, so 4 becomes 3.
        assigned = std::move(a);
        EXPECT_EQ(object.references, 3u);
        assigned = nullptr;
        EXPECT_EQ(object.references, 2u);
        assigned = &object;
        EXPECT_EQ(object.references, 3u);
        assigned.reset();
        EXPECT_EQ(object.references, 2u);
        // base and movedBase hold the 2 references left; the three copies in the vector make 5.
        std::vector<ComPtr<IUnknown>> many(3, base);
        EXPECT_EQ(object.references, 5u);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(ComPtr, AttachAndDetachMoveTheCallersReference) {
    CountingObject object;
    // Stands for the reference a caller already holds; attach takes it over without adding one.
    object.AddRef();
    {
        ComPtr<IDispatch> p;
        p.attach(&object);
        EXPECT_EQ(object.references, 1u);
        IDispatch* raw = p.detach();
        EXPECT_EQ(raw, &object);
        EXPECT_EQ(object.references, 1u);
        // Gives the reference back to p, whose destructor then brings the count to 0.
        p.attach(raw);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(ComPtr, PutReleasesBeforeTheCallFillsIt) {
    CountingObject first;
    CountingObject second;
    {
        ComPtr<IDispatch> p(&first);
        IDispatch** out = p.put();
        // The old object is let go by put itself, before anything is written through the pointer.
        EXPECT_EQ(first.references, 0u);
        EXPECT_EQ(*out, nullptr);
        second.QueryInterface(IID_IDispatch, p.putVoid());
        EXPECT_EQ(p.get(), &second);
        IDispatch* handedOut = nullptr;
        EXPECT_EQ(p.copyTo(&handedOut), S_OK);
        // One reference is held by p and one by handedOut, which has to be released by hand.
        EXPECT_EQ(second.references, 2u);
        handedOut->Release();
    }
    EXPECT_EQ(second.references, 0u);
}

TEST(ComPtr, QueryInterfaceAddsAReferenceOnlyOnSuccess) {
    CountingObject object;
    {
        ComPtr<IUnknown> unknown(&object);
        ComPtr<IDispatch> dispatch;
        EXPECT_EQ(unknown.queryInterface(dispatch), S_OK);
        EXPECT_EQ(object.references, 2u);
        ComPtr<IDispatch> again = unknown.query<IDispatch>();
        EXPECT_EQ(object.references, 3u);
        EXPECT_EQ(again, dispatch);
        ComPtr<IUnknown> none;
        // A query on an empty pointer also empties its target, so the reference dispatch held goes
        // back and 3 becomes 2.
        EXPECT_EQ(none.queryInterface(dispatch), E_POINTER);
        EXPECT_FALSE(dispatch);
        EXPECT_EQ(object.references, 2u);
        // Querying into the pointer being queried must not lose the object.
        unknown.queryInterface(unknown);
        // queryInterface fills a local pointer before it replaces the target, so the count goes
        // from 2 to 3 and back to 2.
        EXPECT_EQ(unknown.get(), static_cast<IUnknown*>(&object));
        EXPECT_EQ(object.references, 2u);
    }
    EXPECT_EQ(object.references, 0u);
}

// Interfaces of a small object: a dual interface with a newer generation, and
// an IUnknown-based one.
class IGreeter : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IGreeter, IDispatch, "{5D03D731-5853-45A8-ACF8-922C99537E95}");

    virtual HRESULT Greet(LONG* answer) = 0;
};

class IGreeter2 : public IGreeter {
public:
    // Naming the base lets ComObject walk from IGreeter2 to IGreeter and on to IDispatch when it
    // looks for an IID.
    DECLARE_INTERFACE_ID(IGreeter2, IGreeter, "{5D03D731-5853-45A8-ACF8-922C99537E96}");

    virtual HRESULT GreetTwice(LONG* answer) = 0;
};

class ICounter : public IUnknown {
public:
    DECLARE_INTERFACE_ID(ICounter, IUnknown, "{5D03D731-5853-45A8-ACF8-922C99537E97}");

    virtual HRESULT Count(LONG* count) = 0;
};

// Greeter does not list this interface, so queries for it must fail.
class IAbsent : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IAbsent, IUnknown, "{5D03D731-5853-45A8-ACF8-922C99537E98}");
};

// An interface that forgot its own IID has none.
class IForgotten : public ICounter {};
// IForgotten inherits the declarations of ICounter, which must not count as its own.
static_assert(ComInterface<ICounter> && !ComInterface<IForgotten>);

// Reaches IUnknown through both listed interfaces; the lookup settles on the path through
// IGreeter2, because it is listed first.
class Greeter : public ComObject<IGreeter2, ICounter> {
public:
    explicit Greeter(bool* destroyed) : destroyed_(destroyed) {}
    // The flag must outlive the object, so the test declares it outside the block that holds the
    // pointers.
    ~Greeter() override { *destroyed_ = true; }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT Greet(LONG* answer) override {
        *answer = 1;
        return S_OK;
    }
    HRESULT GreetTwice(LONG* answer) override {
        *answer = 2;
        return S_OK;
    }
    HRESULT Count(LONG* count) override {
        *count = 3;
        return S_OK;
    }

private:
    bool* destroyed_;
};

TEST(ComObject, AnswersListedInterfacesAndTheirBases) {
    bool destroyed = false;
    {
        ComPtr<Greeter> greeter = MakeComObject<Greeter>(&destroyed);
        ComPtr<IGreeter2> newest = greeter.query<IGreeter2>();
        ComPtr<IGreeter> older = greeter.query<IGreeter>();
        ComPtr<IDispatch> dispatch = greeter.query<IDispatch>();
        ComPtr<ICounter> counter = greeter.query<ICounter>();
        ComPtr<IUnknown> unknown = greeter.query<IUnknown>();
        ASSERT_TRUE(newest && older && dispatch && counter && unknown);
        LONG answer = 0;
        older->Greet(&answer);
        EXPECT_EQ(answer, 1);
        counter->Count(&answer);
        EXPECT_EQ(answer, 3);
        EXPECT_EQ(static_cast<IDispatch*>(newest.get()), dispatch.get());
        // One identity whichever interface is asked.
        EXPECT_EQ(counter.query<IUnknown>(), unknown);
        EXPECT_EQ(dispatch.query<IUnknown>(), unknown);
        EXPECT_EQ(greeter->unknown(), unknown.get());
        EXPECT_FALSE(greeter.query<IAbsent>());
        // Starts non-null to show that a failed QueryInterface sets it to null.
        void* none = &answer;
        EXPECT_EQ(greeter->QueryInterface(IidOf<IAbsent>, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(greeter->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
        // Six pointers hold the object: greeter, newest, older, dispatch, counter and unknown. The
        // temporary results of query have already released theirs, so this makes 7.
        EXPECT_EQ(greeter->AddRef(), 7u);
        EXPECT_EQ(greeter->Release(), 6u);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed) << "the last Release deletes the object";
}

} // namespace
