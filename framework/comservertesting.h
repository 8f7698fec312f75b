/*
 * Fixed identifiers and two builders that describe one test server, once as a class and once as a
 * program, so that the test program and the tests register and look up the same things.
 */
#pragma once
// The class and registration of the server start's test program.

#include "framework/appcommodule.h"

inline constexpr CLSID CLSID_FrameworkTestWidget =
    MakeGuid("{3D8C1E60-52A4-4B9F-8C17-5E0A2D9B7F31}");
inline constexpr GUID APPID_FrameworkTest = MakeGuid("{3D8C1E61-52A4-4B9F-8C17-5E0A2D9B7F31}");
inline constexpr GUID LIBID_FrameworkTest = MakeGuid("{3D8C1E62-52A4-4B9F-8C17-5E0A2D9B7F31}");

inline ServerClass TestServerClass() {
    return {CLSID_FrameworkTestWidget, u"Framework test widget", u"FrameworkTest.Widget",
            LIBID_FrameworkTest, APPID_FrameworkTest};
}

// Its AppID and type library must stay the same as in TestServerClass, or the class would point at
// entries this registration does not write.
inline ServerRegistration TestServerRegistration() {
    return {APPID_FrameworkTest, u"FrameworkTestServer", LIBID_FrameworkTest, u"FrameworkTestLib"};
}
