/*
 * Tests interface tables through ITestWidget in three ways. InvokeTest calls a TestWidget
 * late-bound, by dispatch id, with arguments stored last first as DISPPARAMS requires. ProxyTest
 * makes the same kind of calls through an ObjectProxy whose DirectChannel runs them at once on the
 * object, so the proxy and stub are exercised without a second thread or process. The registry
 * tests look up descriptors by IID and check which second registrations are tolerated and which
 * end the program.
 */
#include "platform/com/classfactory.h"
#include "platform/com/combstr.h"
#include "platform/com/interfacedefinitions.h"
#include "platform/com/objectproxy.h"
#include "platform/com/widgetchecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Arguments for Invoke, given in call order and stored last first.
class Arguments {
public:
    // Reversing here lets a test write Add's 2 and "5" in call order while rgvarg[0] holds the
    // "5".
    explicit Arguments(std::vector<ComVariant> values) : values_(values.rbegin(), values.rend()) {}
    // Each call resets params_, named arguments included, so set those on the pointer from the
    // last call. The result points into values_ and is valid only while this object lives.
    DISPPARAMS* params() {
        params_ = {values_.data(), nullptr, UINT(values_.size()), 0};
        return &params_;
    }

private:
    std::vector<ComVariant> values_;
    DISPPARAMS params_{};
};

// The VARIANT only borrows `target`, which must outlive the call; it owns nothing and needs no
// VariantClear.
VARIANT byReference(VARTYPE vt, void* target) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | vt;
    v.byref = target;
    return v;
}

class InvokeTest : public testing::Test {
protected:
    // Every call shares the fixture's excepInfo and argError, so what an earlier call in the same
    // test wrote is still there unless Invoke overwrites it.
    HRESULT invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result = nullptr) {
        return widget->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, params, result, &excepInfo,
                              &argError);
    }
    // The caller of Invoke owns the strings in EXCEPINFO. SysFreeString accepts null, so tests
    // that never fill the structure pass through here too.
    void TearDown() override {
        SysFreeString(excepInfo.bstrSource);
        SysFreeString(excepInfo.bstrDescription);
        SysFreeString(excepInfo.bstrHelpFile);
    }

    ComPtr<TestWidget> widget = MakeComObject<TestWidget>(u"w");
    EXCEPINFO excepInfo{};
    // Starts at a value that is no index of an argument here, so that a reported index of 0 can be
    // told from one never written.
    UINT argError = 99;
};

// Add has three parameters but gets two arguments: its [out] sum becomes the result. The text "5"
// is converted to a LONG, giving 2 + 5 = 7.
TEST_F(InvokeTest, TrailingOutParameterIsTheResultAndArgumentsAreConverted) {
    Arguments args({ComVariant(LONG(2)), ComVariant(std::u16string_view(u"5"))});
    ComVariant result;
    ASSERT_EQ(invoke(1, DISPATCH_METHOD, args.params(), &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 7);
}

TEST_F(InvokeTest, OutArgumentsComeBackThroughReferences) {
    LONG sum = -1;
    std::vector<ComVariant> values{ComVariant(LONG(2)), ComVariant(LONG(3))};
    // Last first again: the [out] sum, then 3, then 2. These are plain copies of the VARIANTs,
    // which `values` goes on owning.
    VARIANT args[3] = {byReference(VT_I4, &sum), values[1], values[0]};
    DISPPARAMS params{args, nullptr, 3, 0};
    ASSERT_EQ(invoke(1, DISPATCH_METHOD, &params), S_OK);
    EXPECT_EQ(sum, 5);
}

// The method may free the string and put another in its place, so `text` must be a real BSTR, and
// whichever one it holds afterwards is freed at the end.
TEST_F(InvokeTest, InOutArgumentIsReadAndReplaced) {
    BSTR text = SysAllocString(u"ab");
    VARIANT arg = byReference(VT_BSTR, &text);
    DISPPARAMS params{&arg, nullptr, 1, 0};
    ASSERT_EQ(invoke(7, DISPATCH_METHOD, &params), S_OK);
    EXPECT_EQ(ComBstr(text).str(), u"abab");
    SysFreeString(text);
}

// Getter and setter share dispatch id 8, so only the flags tell them apart.
TEST_F(InvokeTest, PropertiesAreChosenByTheFlags) {
    Arguments value({ComVariant(std::u16string_view(u"renamed"))});
    // A property put passes its new value as a named argument with the id DISPID_PROPERTYPUT; the
    // array of ids must live until Invoke returns.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS* params = value.params();
    params->rgdispidNamedArgs = &put;
    params->cNamedArgs = 1;
    ASSERT_EQ(invoke(8, DISPATCH_PROPERTYPUT, params), S_OK);
    ComVariant name;
    // Late-bound callers often cannot tell a property read from a call without arguments and pass
    // both flags; the getter must answer, with null parameters too.
    ASSERT_EQ(invoke(8, DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, &name), S_OK);
    EXPECT_EQ(name.text(), u"renamed");
}

// Method 9 fails with the code and text it is given. Invoke then returns DISP_E_EXCEPTION, and the
// method's own code is found in scode.
TEST_F(InvokeTest, FailureWithErrorInformationFillsExcepInfo) {
    Arguments args({ComVariant(LONG(E_ACCESSDENIED)), ComVariant(std::u16string_view(u"no"))});
    EXPECT_EQ(invoke(9, DISPATCH_METHOD, args.params()), DISP_E_EXCEPTION);
    EXPECT_EQ(excepInfo.scode, E_ACCESSDENIED);
    EXPECT_EQ(ComBstr(excepInfo.bstrDescription).str(), u"no");
    EXPECT_EQ(ComBstr(excepInfo.bstrSource).str(), u"TestWidget");
}

// With no EXCEPINFO to fill, the method's own code is returned directly and the description stays
// available to GetErrorInfo.
TEST_F(InvokeTest, FailureWithoutExcepInfoKeepsTheErrorInformation) {
    Arguments args({ComVariant(LONG(E_ACCESSDENIED)), ComVariant(std::u16string_view(u"no"))});
    EXPECT_EQ(
        widget->Invoke(9, GUID_NULL, 0, DISPATCH_METHOD, args.params(), nullptr, nullptr, nullptr),
        E_ACCESSDENIED);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    ComBstr description;
    info->GetDescription(description.put());
    EXPECT_EQ(description.str(), u"no");
}

TEST_F(InvokeTest, CallsThatDoNotFitAreRefused) {
    Arguments notANumber({ComVariant(LONG(2)), ComVariant(std::u16string_view(u"x"))});
    EXPECT_EQ(invoke(1, DISPATCH_METHOD, notANumber.params()), DISP_E_TYPEMISMATCH);
    // The index counts in rgvarg order: "x" is the second argument in the call but sits at
    // rgvarg[0].
    EXPECT_EQ(argError, 0u) << "the second argument is stored first";
    // One argument for Add leaves out an [in] parameter as well as the sum, and only the trailing
    // [out] may be left out.
    Arguments tooFew({ComVariant(LONG(2))});
    EXPECT_EQ(invoke(1, DISPATCH_METHOD, tooFew.params()), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(invoke(42, DISPATCH_METHOD, nullptr), DISP_E_MEMBERNOTFOUND);
    Arguments named({ComVariant(LONG(1)), ComVariant(LONG(2))});
    DISPID id = 0;
    named.params()->rgdispidNamedArgs = &id;
    DISPPARAMS* params = named.params();
    params->rgdispidNamedArgs = &id;
    // One of the two arguments now counts as named. Outside a property put that is refused,
    // whatever id it carries.
    params->cNamedArgs = 1;
    EXPECT_EQ(invoke(1, DISPATCH_METHOD, params), DISP_E_NONAMEDARGS);
}

TEST(GetIDsOfNames, FindsMethodsIgnoringCase) {
    ComPtr<TestWidget> widget = MakeComObject<TestWidget>();
    struct Case {
        const char16_t* name;
        DISPID id;
        HRESULT hr;
    } cases[] = {{u"Echo", 2, S_OK},
                 {u"ECHO", 2, S_OK},
                 {u"name", 8, S_OK},
                 {u"Nothing", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME}};
    // `id` starts at 0 so that the unknown name shows that DISPID_UNKNOWN is really written along
    // with the error.
    for (const Case& c : cases) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        DISPID id = 0;
        EXPECT_EQ(widget->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), c.hr);
        EXPECT_EQ(id, c.id);
    }
}

// A channel that runs each call at once on the object, through the stub.
class DirectChannel : public Channel {
public:
    explicit DirectChannel(IUnknown* object) : object_(object) {}
    HRESULT call(REFIID iid, UINT method, CallFrame& frame) override {
        return CallInterfaceMethod(object_.get(), iid, method, frame);
    }
    // Answers only whether the object has the interface; the reference found is dropped on return.
    HRESULT queryInterface(REFIID iid) override {
        ComPtr<IUnknown> found;
        return object_->QueryInterface(iid, found.putVoid());
    }
    void disconnect() override { object_ = nullptr; }

private:
    ComPtr<IUnknown> object_;
};

class ProxyTest : public testing::Test {
protected:
    // Puts a proxy in front of `object`. attach takes over the reference that `new` made, and
    // widget's reference keeps the proxy alive afterwards. The last check makes sure that the
    // tests do not talk to the object directly.
    void SetUp() override {
        ComPtr<IUnknown> proxy;
        proxy.attach(new ObjectProxy(std::make_unique<DirectChannel>(object->unknown()), nullptr));
        ASSERT_EQ(proxy.queryInterface(widget), S_OK);
        ASSERT_NE(static_cast<void*>(widget.get()), static_cast<void*>(object.get()));
    }

    // Declared before `widget`, so the proxy's pointer is released first when the fixture goes.
    ComPtr<TestWidget> object = MakeComObject<TestWidget>(u"far");
    ComPtr<ITestWidget> widget;
};

TEST_F(ProxyTest, ValuesTravelBothWays) {
    LONG sum = 0;
    EXPECT_EQ(widget->Add(40, 2, &sum), S_OK);
    EXPECT_EQ(sum, 42);

    ComBstr echoed;
    EXPECT_EQ(widget->Echo(ComBstr(u"hi").get(), echoed.put()), S_OK);
    EXPECT_EQ(echoed.str(), u"far:hi");
    // A null BSTR has to arrive as null and not as an empty string; the widget's answer shows the
    // difference.
    EXPECT_EQ(widget->Echo(nullptr, echoed.put()), S_OK);
    EXPECT_EQ(echoed.str(), u"far:(null)");

    ComBstr description;
    ComVariant text(std::u16string_view(u"v"));
    EXPECT_EQ(widget->Describe(7, -3, true, 1.5f, 2.25, text, description.put()), S_OK);
    EXPECT_EQ(description.str(), u"7 -3 true 1.500000 2.250000 v");
}

TEST_F(ProxyTest, ArraysTravelBothWays) {
    ExpectArraysTravel(widget.get());
}

TEST_F(ProxyTest, InterfacesAndInOutValuesTravel) {
    ComPtr<TestWidget> other = MakeComObject<TestWidget>(u"other");
    ComBstr answer;
    // `other` travels as an [in] interface pointer, and the prefix "other:" shows that the far
    // object really called it.
    EXPECT_EQ(widget->CallBack(other.get(), ComBstr(u"x").get(), answer.put()), S_OK);
    EXPECT_EQ(answer.str(), u"other:x");

    ComBstr text(u"ab");
    // detach hands the string over, since the call may replace it; from here on `inOut` has to be
    // freed by hand.
    BSTR inOut = text.detach();
    EXPECT_EQ(widget->Twice(&inOut), S_OK);
    EXPECT_EQ(ComBstr(inOut).str(), u"abab");
    SysFreeString(inOut);

    ComPtr<ITestWidget> made;
    EXPECT_EQ(widget->MakeWidget(ComBstr(u"new").get(), made.put()), S_OK);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Echo(nullptr, answer.put()), S_OK);
    EXPECT_EQ(answer.str(), u"new:(null)");
}

TEST_F(ProxyTest, FailuresKeepTheirCodeAndErrorInformationAndZeroOutValues) {
    ExpectFailureWithErrorInformation(widget.get());

    LONG sum = 5;
    EXPECT_EQ(widget->Add(1, 2, nullptr), E_POINTER);
    EXPECT_EQ(sum, 5);
}

// Late-bound calls go through the proxy as well: "add" is looked up without regard to case, the
// sum 4 + 5 = 9 comes back through the reference, and a failure fills the caller's EXCEPINFO.
TEST_F(ProxyTest, ScriptsReachTheObjectsOwnInvoke) {
    ComPtr<IDispatch> dispatch = widget.query<IDispatch>();
    ASSERT_TRUE(dispatch);
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"add")};
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1);
    LONG sum = 0;
    std::vector<ComVariant> values{ComVariant(LONG(4)), ComVariant(LONG(5))};
    VARIANT args[3] = {byReference(VT_I4, &sum), values[1], values[0]};
    DISPPARAMS params{args, nullptr, 3, 0};
    ASSERT_EQ(
        dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(sum, 9);

    EXCEPINFO excepInfo{};
    ComVariant code{LONG(E_FAIL)};
    ComVariant text{std::u16string_view(u"bad")};
    // Method 9 takes the code first and the text second, so the text is stored first.
    VARIANT failArgs[2] = {text, code};
    DISPPARAMS failParams{failArgs, nullptr, 2, 0};
    EXPECT_EQ(dispatch->Invoke(9, GUID_NULL, 0, DISPATCH_METHOD, &failParams, nullptr, &excepInfo,
                               nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(ComBstr(excepInfo.bstrDescription).str(), u"bad");
    SysFreeString(excepInfo.bstrDescription);
    SysFreeString(excepInfo.bstrSource);
    SysFreeString(excepInfo.bstrHelpFile);
}

// A table's descriptor is a constant, so registering it never depends on
// the order in which static initialisers run (a descriptor registered
// before it was filled in went under the null IID).
static_assert(interfacetable_detail::Description<ITestWidget>::make().iid == IidOf<ITestWidget>);

TEST(InterfaceRegistry, EveryTableIsFoundByItsIid) {
    // Compares addresses, not contents: the registry must return the program's one descriptor for
    // the interface.
    EXPECT_EQ(FindInterface(IidOf<ITestWidget>), &DescriptorOf<ITestWidget>());
    ASSERT_NE(FindInterface(IID_IDispatch), nullptr);
    ASSERT_NE(FindInterface(IID_IClassFactory), nullptr);
    EXPECT_EQ(FindInterface(GUID_NULL), nullptr);
}

// A copy of a table that another shared object holds, or another table,
// under an IID that is taken.
InterfaceDescriptor describedAs(const char* name, REFIID iid, size_t methodCount) {
    // Starts from the real descriptor so that just the three given fields can differ from it.
    InterfaceDescriptor descriptor = DescriptorOf<ITestWidget>();
    descriptor.name = name;
    descriptor.iid = iid;
    descriptor.methodCount = methodCount;
    return descriptor;
}

TEST(InterfaceRegistryDeathTest, ATakenOrNullIidEndsTheProgramLoudly) {
    // In this style each death test runs the test program again in a child process, which is safer
    // than a plain fork when threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const size_t count = DescriptorOf<ITestWidget>().methodCount;
    // Static, because the registry hands out the addresses of descriptors and these must not
    // dangle after the test.
    static const InterfaceDescriptor copy = describedAs("ITestWidget", IidOf<ITestWidget>, count);
    static const InterfaceDescriptor other = describedAs("IOther", IidOf<ITestWidget>, count);
    static const InterfaceDescriptor longer = describedAs("ITestWidget", IidOf<ITestWidget>, 2);
    static const InterfaceDescriptor unnamed = describedAs("INoIid", GUID_NULL, count);

    // Same name, IID and method count: the copy is accepted quietly and the first descriptor stays
    // the one that is found.
    RegisterInterface(copy);
    EXPECT_EQ(FindInterface(IidOf<ITestWidget>), &DescriptorOf<ITestWidget>());
    EXPECT_DEATH(RegisterInterface(other), "IOther .* has the IID of ITestWidget");
    // Name and IID match here, but a method count of 2 does not, so it counts as another table.
    EXPECT_DEATH(RegisterInterface(longer), "has the IID of ITestWidget");
    EXPECT_DEATH(RegisterInterface(unnamed), "INoIid .* has no IID");
}

} // namespace
