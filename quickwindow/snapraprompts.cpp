/*
 * Finds the prompt for a command id and splits it into status line and tooltip. GetCommandPrompt
 * looks in three places in turn: the add-word range, this window's own table and the framework's
 * standard prompts. The first hit wins, so an own text replaces a standard one with the same id.
 * The two other functions call it and cut at the first line feed.
 */
#include "quickwindow/snapraprompts.h"

#include "framework/commandprompttext.h"
#include "framework/localizedtext.h"
#include "platform/ui/qtext.h"

#include <array>
#include <map>

namespace {

// Both ends belong to the range, so 99 ids share the one add-word prompt.
constexpr UINT kFirstAddWord = 5100;
constexpr UINT kLastAddWord = 5198;
constexpr UINT kIdleMessage = 57345;

using Texts = std::array<const char*, 3>;

// Built once, at the first call. The texts stand in the order English, Japanese, Spanish, which
// pick() relies on. A text that starts with a line feed, such as that of 813, has a tooltip but an
// empty status line; one without a line feed, such as 5003, has a status line only.
const std::map<UINT, Texts>& ownPrompts() {
    static const std::map<UINT, Texts> prompts{
        {813,
         {"\nChoose Translation Engine", "\n翻訳方向の選択。", "\nElige la máquina de traducción"}},
        {814,
         {"\nConfigure Translation Engine", "\n翻訳エンジンの詳細を指定します。",
          "\nConfigura la máquina de traducción"}},
        {5001,
         {"Configure how Varnel Ryx Snapra will behave", "クイック翻訳の環境設定を行います",
          "Configura cómo se comportará Varnel Ryx Snapra"}},
        {5002,
         {"Configure Translation Engine", "翻訳エンジンの詳細を指定します",
          "Configura Máquina de traducción"}},
        {5003, {"Translate", "翻訳", "Traducir"}},
        {5004,
         {"Lookup the selected word in all the dictionaries loaded for this document\nLookup word "
          "in Dictionaries",
          "選択されている語句を、編集中文書でロードされている辞書から辞書引きします\n辞書引き",
          "Busca la palabra seleccionada en todos los diccionarios cargados para este "
          "documento\nBuscar palabra en Diccionarios"}},
        {5005,
         {"Edit the list of dictionaries used for the current document\nDictionaries Options",
          "編集中文書で翻訳に用いる辞書を設定します\nロード中の辞書",
          "Edita la lista de diccionarios utilizados para el documento actual\nOpciones de "
          "Diccionario"}},
        {5009, {"Hide", "非表示", "Ocultar"}},
        {5010,
         {"Displays a Tip of the Day", "「ワンポイント」を表示します",
          "Muestra un Consejo del Día"}},
        {5011,
         {"Change the hot key settings for Varnel Ryx Snapra",
          "クイック翻訳のホットキー設定を変更します",
          "Cambiar las preferencias de la tecla de acceso rápido en Varnel Ryx Snapra"}},
        {5012,
         {"Edit options for all Varnel products.\nVarnel Shared Options",
          "共通環境設定を開きます\n共通環境設定",
          "Edita opciones para todos los productos de Varnel.\nOpciones compartidas de Varnel"}},
        {5013, {"Clear all text", "文書全体を削除します", "Clear all text"}},
        {kIdleMessage, {"For Help, press F1", "　", "Para ir a Ayuda, presione F1"}},
    };
    return prompts;
}

constexpr Texts kAddWordPrompt{
    "Add the selected word to the given User Dictionary\nAdd Word to UD",
    "選択された語句をユーザ辞書に登録します\nユーザ辞書に登録",
    "Agrega la palabra seleccionada al Diccionario de usuario asignado\nAgregar Palabra al DU"};

QString pick(const Texts& texts) {
    return QString::fromStdU16String(ByUILanguageW(texts[0], texts[1], texts[2]));
}

} // namespace

QString GetCommandPrompt(UINT id) {
    if (id >= kFirstAddWord && id <= kLastAddWord)
        return pick(kAddWordPrompt);
    if (auto own = ownPrompts().find(id); own != ownPrompts().end())
        return pick(own->second);
    return QStringFromAnsi(GetCommandPromptText(id));
}

// For 813 the line feed is at 0, so the result is empty; for 5003 there is none and "Translate"
// comes back whole.
QString GetCommandStatusText(UINT id) {
    const QString prompt = GetCommandPrompt(id);
    const qsizetype feed = prompt.indexOf(QLatin1Char('\n'));
    return feed < 0 ? prompt : prompt.left(feed);
}

// The character after the line feed starts the tooltip: 813 in English gives "Choose Translation
// Engine", 5003 gives nothing.
QString GetCommandTooltipText(UINT id) {
    const QString prompt = GetCommandPrompt(id);
    const qsizetype feed = prompt.indexOf(QLatin1Char('\n'));
    return feed < 0 ? QString() : prompt.mid(feed + 1);
}
