/*
 * Keeps the window's wording as compile-time constants, so a text is changed in all three
 * languages at one place. Labels and check boxes carry an "&" before their mnemonic letter; the
 * Japanese ones put it in brackets at the end. Messages with "%1" are completed by InUILanguage,
 * the others are used as they stand. The table of page forms at the end supplies the rows of a
 * combo box.
 */
#pragma once
// The texts of the web translator's options window, in English, Japanese
// and Spanish.

#include "platform/win/wintypes.h"
#include "webproxy/server/pagemodes.h"

#include <QString>

// The constants below fill this by position, and all three fields have the same type. Changing the
// order of the fields would swap languages without a compile error. The pointers refer to string
// literals, which live as long as the program, so copies are harmless.
struct OptionsText {
    const char* english;
    const char* japanese;
    const char* spanish;
};

// The text in `language` (0 English, 1 Japanese, 2 Spanish).
QString InLanguage(const OptionsText& text, LONG language);
// In the UI language, with "%1" replaced by `detail` when one is given.
QString InUILanguage(const OptionsText& text, const QString& detail = {});

namespace OptionsTexts {

inline constexpr OptionsText kCaption{"Varnel Web Translator Options",
                                      "Varnel ウェブ翻訳 オプション",
                                      "Opciones de Varnel Web Translator"};

inline constexpr OptionsText kTranslatorGroup{"Web translator", "ウェブ翻訳", "Traductor web"};
inline constexpr OptionsText kPort{"&Port:", "ポート番号(&P):", "&Puerto:"};
// The address named here must agree with the one ProxyServer::listenOn binds, the loopback
// address.
inline constexpr OptionsText kProxyEnabled{
    "The &browser uses the web translator as its HTTP proxy (127.0.0.1 at this port)",
    "ブラウザーの HTTP プロキシにウェブ翻訳を使う（127.0.0.1、このポート番号）(&B)",
    "El &navegador usa el traductor web como proxy HTTP (127.0.0.1 en este puerto)"};
inline constexpr OptionsText kInitialForm{
    "Pages opened &first:", "最初に開くページ(&F):", "Páginas abiertas &primero:"};
inline constexpr OptionsText kNeverTranslate{
    "&Never translate these hosts:", "翻訳しないホスト(&N):", "No traducir &nunca estos hosts:"};
inline constexpr OptionsText kTaskBarIcon{"Show the &icon in the notification area",
                                          "通知領域にアイコンを表示する(&I)",
                                          "Mostrar el &icono en el área de notificación"};

inline constexpr OptionsText kUpstreamGroup{"Upstream proxy", "上位プロキシ", "Proxy superior"};
inline constexpr OptionsText kThroughUpstream{"Fetch pages through an &upstream proxy",
                                              "上位プロキシ経由でページを取得する(&U)",
                                              "Obtener las páginas a través de un proxy &superior"};
inline constexpr OptionsText kUpstreamHost{"&Host:", "ホスト(&H):", "&Host:"};
// Uses another letter than kPort, as both port fields stand in the same window: O in English and
// Japanese, U in Spanish.
inline constexpr OptionsText kUpstreamPort{"P&ort:", "ポート番号(&O):", "P&uerto:"};
inline constexpr OptionsText kDirectHosts{
    "Fetch these hosts &directly:", "上位プロキシを使わないホスト(&D):",
    "Obtener &directamente estos hosts:"};

// Shown once below both groups, and so explains the list of hosts not to translate as well as the
// list of hosts fetched directly.
inline constexpr OptionsText kHostListHint{
    "Hosts are separated by blanks or \";\"; \"*\" stands for any text (*.example.com).",
    "ホストは空白か「;」で区切ります。「*」は任意の文字列です（*.example.com）。",
    "Los hosts se separan con espacios o «;»; «*» representa cualquier texto (*.example.com)."};
// Names two different moments. A setting that comes to take effect at another time needs this text
// changed in all three languages.
inline constexpr OptionsText kWhenApplied{
    "Changes apply from the next page requested; the port and the icon from the web "
    "translator's next start.",
    "変更は次に要求するページから有効になります。ポート番号とアイコンはウェブ翻訳の次回の起動から有"
    "効に"
    "なります。",
    "Los cambios se aplican desde la siguiente página solicitada; el puerto y el icono, desde el "
    "próximo inicio del traductor web."};

inline constexpr OptionsText kOK{"OK", "OK", "Aceptar"};
inline constexpr OptionsText kCancel{"Cancel", "キャンセル", "Cancelar"};

// The range is the one ParsePort checks; the two have to change together.
inline constexpr OptionsText kBadPort{"A port is a number from 1 to 65535.",
                                      "ポート番号には 1 から 65535 までの数を指定してください。",
                                      "Un puerto es un número de 1 a 65535."};
inline constexpr OptionsText kNoUpstreamHost{"Enter the host of the upstream proxy.",
                                             "上位プロキシのホストを入力してください。",
                                             "Escriba el host del proxy superior."};
// Needs a detail: InUILanguage called without one would show "%1" as it stands.
inline constexpr OptionsText kHostNotFound{"The host \"%1\" could not be found.",
                                           "ホスト「%1」が見つかりません。",
                                           "No se encontró el host «%1»."};
// Here "%1" is a port number, which has to be passed as text because the detail is a QString.
inline constexpr OptionsText kUpstreamIsItself{
    "The upstream proxy cannot be the web translator itself (127.0.0.1, port %1).",
    "上位プロキシにウェブ翻訳自身（127.0.0.1、ポート番号 %1）は指定できません。",
    "El proxy superior no puede ser el propio traductor web (127.0.0.1, puerto %1)."};
// "%1" is the refused text itself, such as the entry ParseHostList leaves in `bad`.
inline constexpr OptionsText kNotAHost{"\"%1\" is not a host name.",
                                       "「%1」はホスト名ではありません。",
                                       "«%1» no es un nombre de host."};
// Reports a step in progress, not a mistake, unlike the texts around it.
inline constexpr OptionsText kLookingUp{"Looking up %1…", "%1 を検索しています…", "Buscando %1…"};
inline constexpr OptionsText kNotSaved{"The options could not be saved.",
                                       "オプションを保存できませんでした。",
                                       "No se pudieron guardar las opciones."};

// The forms a page opened first can be shown in, in the order offered.
struct InitialForm {
    // Identifies the form; the place in the table only decides the row. The options window stores
    // this number with the row as an int.
    LONG mode;
    OptionsText name;
};
// The options window makes one row from each entry, so a new form needs only a new entry here. The
// last entry names no form of its own but asks for the one shown last.
inline constexpr InitialForm kInitialForms[] = {
    {kUntranslatedMode, {"Untranslated", "原文のまま", "Sin traducir"}},
    {kTranslatedMode, {"Translated", "訳文のみ", "Traducidas"}},
    {kBothLanguagesMode, {"Both languages", "上下対訳", "En ambos idiomas"}},
    {kHeadingsAndAnchorsMode,
     {"Headings and links translated", "ヘッダ・リンクタグのみ", "Títulos y enlaces traducidos"}},
    {kLastMode, {"In the form shown last", "前回の表示方法", "Como la última página"}},
};

} // namespace OptionsTexts
