/*
 * Decides what to show for a bare 16-bit error code. One code is answered with silence, a code
 * found in the table with its text in the UI language, and the rest with the general alert. The
 * table is constant and the lookup keeps no state, so calls do not depend on each other.
 */
#include "framework/errorcodetext.h"

#include "framework/localizedtext.h"

#include <string_view>

namespace {

// One row of the table. The rows are filled by position, so the order of the members has to stay
// English, Japanese, Spanish. The views point at string literals, which live as long as the
// program.
struct CodeText {
    uint16_t code;
    std::string_view english;
    std::string_view japanese;
    std::string_view spanish;
};

constexpr uint16_t kSilentCode = 81;

// Each code stands here once; the search stops at the first match, so a second row for the same
// code would never be used.
constexpr CodeText kTexts[] = {
    {5, "This file was created by an incompatible Varnel product, such as a much older version.",
     "ファイルを作成したプログラムのバージョンが違います。",
     "Este archivo fue creado por un producto incompatible de Varnel, como una versión mucho más "
     "antigua."},
    {19,
     "There is no space left on the disk where the file is being written.  Delete other files to "
     "create more space, and try again.",
     "ディスクにファイルを保存する空きスペースがありません。他のファイルを削除して空きスペースを作"
     "り、もう一度試みてください。",
     "No queda espacio libre en el disco donde el archivo está siendo escrito.  Elimine otros "
     "archivos para "
     "crear más espacio y vuelva a intentar."},
    {202, "The file has been damaged. Please restore the file from a backup.",
     "ユーザ辞書のファイルが壊れています。バックアップファイルを使って、復旧してください。",
     "El archivo ha sido dañado. Restaure el archivo desde una copia de seguridad."},
    {203,
     "An English word contains more than 80 characters. Shorten the word to less than 80 "
     "characters or delete it.",
     "ユーザ辞書に長すぎる見出し語があります。各単語は 80 "
     "文字以内にしてください。単語を短くするか削除するかしてください。",
     "Una palabra en inglés contiene más de 80 caracteres. Acorte la palabra a menos de 80 "
     "caracteres o "
     "elimínela."},
    {204, "The entry duplicates an existing. Change the entry and try again.",
     "すでに同じユーザ辞書エントリがあります。エントリを変更してもう一度試してください。",
     "La entrada duplica una entrada existente. Cambie la entrada y vuelva a intentar."},
    {206, "The information entered in this field is not valid. Change it and try again.",
     "設定した値が不正です。 値を変更してもう一度試してください。",
     "La información ingresada en esta área no es válida. Cámbiela y vuelva a intentar."},
    {301, "The Japanese translation has an invalid ending. Change the Japanese text and try again.",
     "日本語の語尾が不正です。日本語を変更してからもう一度試してください。",
     "La traducción al japonés tiene una terminación inválida. Cambie el texto en japonés y vuelva "
     "a "
     "intentar."},
    {311, "Invalid ASCII in english words.", "英語単語には不正なコードが含まれています。",
     "ASCII inválido en palabras en inglés."},
};

} // namespace

ErrorCodeReport ErrorCodeMessage(uint16_t code) {
    // Tested before the table, so a row for 81 would have no effect.
    if (code == kSilentCode)
        return {ErrorCodeReport::Nothing, {}};
    for (const CodeText& entry : kTexts) {
        if (entry.code == code)
            return {ErrorCodeReport::Message,
                    ByUILanguageW(entry.english, entry.japanese, entry.spanish)};
    }
    // Reached by a code without a row: 204 finds its message, 205 ends here. The text is empty for
    // this kind and for Nothing, so a caller has to look at the kind first.
    return {ErrorCodeReport::General, {}};
}
