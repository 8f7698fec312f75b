/*
 * Runs the same checks against whichever ITestWidget it is handed: arrays passed in and handed
 * back, then a failing call and the error object it leaves on the calling thread.
 */
#include "platform/com/widgetchecks.h"

#include "platform/com/combstr.h"
#include "platform/com/safearray.h"

#include <gtest/gtest.h>

#include <QApplication>

void ExpectArraysTravel(ITestWidget* widget) {
    SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 1, 3);
    for (LONG i = 1; i <= 3; ++i) {
        LONG value = i * 10;
        SafeArrayPutElement(numbers, &i, &value);
    }
    LONG total = 0;
    EXPECT_EQ(widget->Sum(numbers, &total), S_OK);
    EXPECT_EQ(total, 60);
    SafeArrayDestroy(numbers);

    ComVariant texts;
    ASSERT_EQ(widget->MakeTexts(3, &texts), S_OK);
    ASSERT_EQ(texts.vt, VT_ARRAY | VT_BSTR);
    LONG last = 2;
    ComBstr element;
    // The vector is read with lower bound 0, so index 2 is the third and last text, and its
    // content equals its index.
    SafeArrayGetElement(texts.parray, &last, element.put());
    EXPECT_EQ(element.str(), u"2");
}

void ExpectFailureWithErrorInformation(ITestWidget* widget) {
    EXPECT_EQ(widget->Fail(E_ACCESSDENIED, ComBstr(u"refused").get()), E_ACCESSDENIED);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    ComBstr description;
    info->GetDescription(description.put());
    EXPECT_EQ(description.str(), u"refused");
}

void EnsureTestApplication() {
    // QApplication keeps references to argc and argv, so they are static and live as long as it
    // does.
    static int argc = 1;
    static char name[] = "platform_com_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}
