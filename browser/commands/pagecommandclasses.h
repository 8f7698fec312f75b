#pragma once
// The page command library QnPageCommands: its classes, their ProgIDs and
// command strings, and the interface the context menu calls them by.

#include "platform/com/interfacetable.h"

#include <span>
#include <string>

inline constexpr GUID LIBID_IREzurelationExtensionLib =
    MakeGuid("{178F1AF0-FE75-4B03-A976-DB8D89F29642}");

class IVarnelIREzurelationCommand : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IVarnelIREzurelationCommand, IDispatch,
                         "{F4B931A8-2940-4EC4-A541-DEC5962EDEC4}");

    // Runs the command on the browser that shows the page of the window
    // (IHTMLWindow2) under the context menu.
    virtual HRESULT DoTranslateCommand(IDispatch* curWindowObj) = 0;
};

COM_INTERFACE_TABLE(IVarnelIREzurelationCommand, COM_METHOD(1, DoTranslateCommand, 1));

struct PageCommandClass {
    CLSID clsid;
    const char16_t* progId;
    const char16_t* description;
    const char16_t* command;
};

inline constexpr PageCommandClass kTranslatePageClass{
    MakeGuid("{1D7C1A10-8437-4145-8500-691178C21BFB}"), u"QnIREzurelationCommand.TranslatePage",
    u"Quorin IE TranslatePage Class", u"TranslatePage|"};
inline constexpr PageCommandClass kBothLanguagesPageClass{
    MakeGuid("{1D7C1A11-8437-4145-8500-691178C21BFB}"),
    u"QnIREzurelationCommand.TranslateShowBothModePage",
    u"Quorin IE TranslateShowBothModePage Class", u"TranslatePageInterlinear|"};
inline constexpr PageCommandClass kHeadingsAndAnchorsPageClass{
    MakeGuid("{1D7C1A12-8437-4145-8500-691178C21BFB}"),
    u"QnIREzurelationCommand.TranslateHAndAModePage", u"Quorin IE TranslateHAndAModePage Class",
    u"TranslatePageHAndA|"};
inline constexpr PageCommandClass kUntranslatedPageClass{
    MakeGuid("{1D7C1A13-8437-4145-8500-691178C21BFB}"),
    u"QnIREzurelationCommand.NoTranslatePageCommandTarget",
    u"Quorin IE NoTranslatePageCommandTarget Class", u"UnTranslated|"};
// Opens the web translator's options; it has no command string.
inline constexpr PageCommandClass kOptionsClass{MakeGuid("{1D7C1A14-8437-4145-8500-691178C21BFB}"),
                                                u"QnIREzurelationCommand.TranslateOptions",
                                                u"Quorin IE TranslateOptions Class", u""};
inline constexpr PageCommandClass kPageCommandClasses[] = {
    kTranslatePageClass, kBothLanguagesPageClass, kHeadingsAndAnchorsPageClass,
    kUntranslatedPageClass, kOptionsClass};

// The toolbar's group of page commands among the add-in components.
inline constexpr const char16_t* kPageCommandGroupKey = u"{F1D53742-2FCC-42e4-B645-045BD1C24EEE}";
