#pragma once
// A drop-down list for Unicode item texts: its current text shows in a text
// kit field (ComboBoxTextField), and its drop button (PopupMenuButton), which
// owns the item texts, drops a list drawn with the text kit (PopupListBox).
// A control with a combo-box type in its style shows a read-only text that
// only the list changes.

#include "framework/biglistbox_led.h"
#include "framework/edittext_led_ime.h"
#include "platform/win/wintypes.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class ComboBox_Led;
class PopupMenuButton;

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

class ComboBoxTextField : public EditText_Led_IME {
public:
    ComboBoxTextField(PopupMenuButton* button, QWidget* parent);

protected:
    void OnChar(char16_t theChar, UINT repeatCount, UINT flags) override;
    void mousePressEvent(QMouseEvent* event) override;
    void EraseBackground(QPainter& painter, const QRect& rect, bool printing) override;
    void enterEvent(QEnterEvent* event) override;

private:
    PopupMenuButton* fButton;
};

class PopupListBox : public BigListBox_Led {
public:
    PopupListBox(PopupMenuButton* button, QWidget* parent);

    std::u16string GetItemText(int index) override;
    void SetItems(const std::vector<std::u16string>& items);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    std::vector<std::u16string> fItems;
    PopupMenuButton* fButton;
};

class PopupMenuButton : public QWidget, public MFCBigListBoxOwner {
public:
    PopupMenuButton(ComboBox_Led* control, QWidget* parent);
    ~PopupMenuButton() override;

    void ShowPopup();
    void OnItemChosen(MFCBigListBox* list, int index) override;
    void EnableButton(bool enable);
    void SetListFont(const LOGFONTA& font);
    // The popup list's window, made on first need.
    PopupListBox* GetPopup();
    bool IsPopupVisible() const;
    ComboBox_Led* GetControl() const { return fControl; }

    std::vector<std::u16string> items;
    std::vector<void*> itemData;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<PopupListBox> fPopup;
    ComboBox_Led* fControl;
    QPixmap fBitmap;
};

class ComboBox_Led : public QWidget {
public:
    explicit ComboBox_Led(QWidget* parent = nullptr);
    ~ComboBox_Led() override;

    // Makes the control a child of `parent` with that style, place and id,
    // in the font of the UI language.
    virtual bool Create(DWORD style, const QRect& rect, QWidget* parent, UINT id);
    DWORD GetStyle() const { return fStyle; }

    ComboBoxTextField* GetField();
    PopupMenuButton* GetButton();
    int AddString(const std::u16string& text);
    int AddString(const std::string& ansiText);
    int GetCount() const;
    int GetCurSel() const { return fCurrent; }
    std::u16string GetLBText(int index) const;
    int FindStringExact(int start, const std::u16string& text) const;
    void SetCurSel(int index);
    void SetCurSelAndNotify(int index);
    void SetLanguage(const std::u16string& name);
    void SetLanguage(const std::string& ansiName);
    std::u16string GetText();
    QSize GetIdealSize(int maximumWidth);
    QSize SizeToContent(int maximumWidth);
    // Moves the focus to the control after (or before) this one.
    void MoveFocusToNextControl(bool previous);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateReadOnly();
    void OnFieldChange();

    ComboBoxTextField* fField = nullptr;
    PopupMenuButton* fButton = nullptr;
    int fCurrent = -1;
    bool fDestroying = false;
    DWORD fStyle = 0;
};
