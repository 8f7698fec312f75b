/*
 * Builds a combo box from a text field, a drop button and a popup list. The button holds the item
 * texts, the field the shown text, and the control the current index, which must be kept in step
 * with both. A choice in the list runs through OnItemChosen to SetCurSelAndNotify, which fills the
 * field and sends CBN_SELCHANGE; typing comes back as EN_CHANGE, and OnFieldChange looks the index
 * up again. Field and button are created together at first need by GetField, the popup later by
 * GetPopup.
 */
#include "framework/combobox_led.h"

#include "framework/controlbitmaps.h"
#include "framework/controlnotification.h"
#include "framework/ledtext.h"
#include "framework/textconversions.h"
#include "framework/uilanguage.h"
#include "framework/workarea.h"
#include "platform/led/inputmethod.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/resources.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/codepage.h"
#include "platform/win/gdifonts.h"
#include "platform/win/muldiv.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kFieldId = 1;
constexpr int kButtonId = 2;
constexpr int kPopupMaximumHeight = 200;

} // namespace

// The field.

ComboBoxTextField::ComboBoxTextField(PopupMenuButton* button, QWidget* parent)
    : EditText_Led_IME(true, parent), fButton(button) {
    SetWantReturn(true); // Enter chooses the typed text
}

// Tab and Enter are handled before the check for editing, so they work in a read-only field too.
// Escape and input to a read-only field are dropped silently, while typing during a mouse capture
// is reported as bad input.
void ComboBoxTextField::OnChar(char16_t theChar, UINT repeatCount, UINT flags) {
    if (theChar == u'\t') {
        fButton->GetControl()->MoveFocusToNextControl(QApplication::keyboardModifiers() &
                                                      Qt::ShiftModifier);
        return;
    }
    if (theChar == u'\r' || theChar == u'\n') {
        // -2 stands for the typed text: it stays in the field and CBN_SELCHANGE is sent. SetCurSel
        // stores -1 for it, so a second Enter is not taken for an unchanged selection and notifies
        // again.
        fButton->GetControl()->SetCurSelAndNotify(-2);
        return;
    }
    if (!IsEditable() || theChar == 27) {
        return;
    }
    if (HasMouseCapture()) {
        OnBadUserInput();
        return;
    }
    // With Cyrillic input a code below 256 is taken as a byte of code page 1251, not as a Unicode
    // character: 0xC0 becomes U+0410.
    if (InputMethod::Get().GetInputCodePage() == 1251 && theChar < 256) {
        const char byte = char(theChar);
        char16_t wide = 0;
        if (MultiByteToWideChar(1251, 0, &byte, 1, &wide, 1) != 1) {
            OnBadUserInput();
            return;
        }
        theChar = wide;
    }
    EditText_Led_IME::OnChar(theChar, repeatCount, flags);
}

void ComboBoxTextField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->ignore(); // no context behaviour of the kit
        return;
    }
    if (IsReadOnly()) {
        fButton->ShowPopup();
        return;
    }
    EditText_Led_IME::mousePressEvent(event);
}

void ComboBoxTextField::enterEvent(QEnterEvent* event) {
    viewport()->setCursor(IsEditable() ? Qt::IBeamCursor : Qt::ArrowCursor);
    EditText_Led_IME::enterEvent(event);
}

void ComboBoxTextField::EraseBackground(QPainter& painter, const QRect& rect, bool printing) {
    const bool controlDisabled = !fButton->GetControl()->isEnabled();
    if (!printing && (IsReadOnly() || controlDisabled)) {
        QRect fill = rect;
        if (controlDisabled) {
            fill.setBottom(std::min(fill.bottom(), 18));
        }
        painter.fillRect(fill, controlDisabled ? palette().color(QPalette::Button) : Qt::white);
        return;
    }
    EditText_Led_IME::EraseBackground(painter, rect, printing);
}

// The popup list.

PopupListBox::PopupListBox(PopupMenuButton* button, QWidget* parent)
    : BigListBox_Led(button, parent), fButton(button) {
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

std::u16string PopupListBox::GetItemText(int index) {
    return index >= 0 && size_t(index) < fItems.size() ? fItems[size_t(index)] : std::u16string();
}

void PopupListBox::SetItems(const std::vector<std::u16string>& items) {
    fItems = items;
}

void PopupListBox::focusOutEvent(QFocusEvent* event) {
    BigListBox_Led::focusOutEvent(event);
    hide();
}

// The current item follows the pointer with no button held, which is why the constructor turns on
// mouse tracking. Where HitTest finds no item it gives -1, and the last one stays current.
void PopupListBox::mouseMoveEvent(QMouseEvent* event) {
    const int index = HitTest(event->position().toPoint());
    if (index != -1) {
        SetCurrent(index, true, true);
        viewport()->update();
    }
}

void PopupListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Tab leaves the list for the next control, as in any dialog.
        hide();
        fButton->GetControl()->MoveFocusToNextControl(event->key() == Qt::Key_Backtab ||
                                                      (event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    BigListBox_Led::keyPressEvent(event);
}

bool PopupListBox::focusNextPrevChild(bool next) {
    (void)next;
    return false; // Tab comes to keyPressEvent
}

// The drop button.

PopupMenuButton::PopupMenuButton(ComboBox_Led* control, QWidget* parent)
    : QWidget(parent), fControl(control) {
    // A click on the button leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    RegisterControlBitmaps();
    fBitmap = LoadBitmapResource(kDropButtonBitmap);
}

PopupMenuButton::~PopupMenuButton() {
    // The popup's parent is the window, not the button, so destroying the button would not delete
    // it.
    delete fPopup.data();
}

PopupListBox* PopupMenuButton::GetPopup() {
    if (fPopup == nullptr) {
        fPopup = new PopupListBox(this, window());
        fPopup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        fPopup->setFrameStyle(QFrame::Box | QFrame::Plain);
        fPopup->setLineWidth(1);
        fPopup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return fPopup;
}

bool PopupMenuButton::IsPopupVisible() const {
    return fPopup != nullptr && fPopup->isVisible();
}

// Refills the list from items at each opening, so strings added since the last time appear. The
// item equal to the field's text becomes current; among duplicates the first one wins. With no
// items nothing opens.
void PopupMenuButton::ShowPopup() {
    if (items.empty()) {
        return;
    }
    PopupListBox* popup = GetPopup();
    popup->SetItems(items);
    popup->SetItemCount(int(items.size()));
    popup->Recalc(true);
    const std::u16string text = fControl->GetText();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            popup->SetCurrent(int(i), false, true);
            break;
        }
    }
    // With items 16 pixels high, 12 need 12 * 16 + 5 = 197 pixels and fit without a scroll bar; 13
    // need 213 and get the bar in a list 200 high.
    const int height = int(items.size()) * popup->GetItemHeight(0) + 5;
    const bool scrolls = height >= kPopupMaximumHeight;
    popup->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QRect control(fControl->mapToGlobal(QPoint(0, 0)), fControl->size());
    int width = control.width();
    for (const std::u16string& item : items) {
        width = std::max(width, MeasureLedText(popup->GetListFont(), popup->viewport(), item,
                                               QRect(0, 0, 100000, 1000), false)
                                        .width() +
                                    6);
    }
    // QRect's bottom() is the last row inside, so + 1 is the first row below the control. RECT
    // excludes its right and bottom edges, hence the - 1 when it is turned back into a QRect.
    RECT rect{control.left(), control.bottom() + 1, control.left() + width,
              control.bottom() + 1 + (scrolls ? kPopupMaximumHeight : height)};
    FitRectToWorkArea(rect);
    popup->setGeometry(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
    popup->show();
    popup->raise();
    popup->setFocus(Qt::PopupFocusReason);
    popup->EnsureCurrentVisible();
}

// The list is hidden before the choice is passed on, so it is closed by the time the notification
// is sent. Choosing the item that is already current sends nothing.
void PopupMenuButton::OnItemChosen(MFCBigListBox* list, int index) {
    list->hide();
    fControl->SetCurSelAndNotify(index);
}

void PopupMenuButton::EnableButton(bool enable) {
    fBitmap = LoadBitmapResource(enable ? kDropButtonBitmap : kDropButtonDisabledBitmap);
    setEnabled(enable);
    update();
}

void PopupMenuButton::SetListFont(const LOGFONTA& font) {
    GetPopup()->SetListFont(font);
    GetPopup()->viewport()->update();
}

void PopupMenuButton::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    painter.drawPixmap(rect(), fBitmap);
}

void PopupMenuButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ShowPopup();
    }
}

// The control.

ComboBox_Led::ComboBox_Led(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

ComboBox_Led::~ComboBox_Led() {
    fDestroying = true;
}

// The style is stored before SetLanguage, which creates the field if there is none and so sets its
// read-only state from fStyle; the later UpdateReadOnly covers a field made earlier. In Qt
// setParent hides a widget, so show() must follow it.
bool ComboBox_Led::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id) {
    fStyle = style;
    setParent(parent);
    SetDlgCtrlID(this, int(id));
    setGeometry(rect);
    SetLanguage(QString::fromStdString(UILanguageName(GetUILanguage())).toStdU16String());
    UpdateReadOnly();
    show();
    return true;
}

// The button is made first because the field's constructor takes it. GetButton comes through here
// too, so code that finds a field can count on a button.
ComboBoxTextField* ComboBox_Led::GetField() {
    if (fField == nullptr) {
        fButton = new PopupMenuButton(this, this);
        SetDlgCtrlID(fButton, kButtonId);
        fField = new ComboBoxTextField(fButton, this);
        SetDlgCtrlID(fField, kFieldId);
        fField->show();
        fButton->show();
        UpdateReadOnly();
    }
    return fField;
}

PopupMenuButton* ComboBox_Led::GetButton() {
    GetField();
    return fButton;
}

int ComboBox_Led::AddString(const std::u16string& text) {
    PopupMenuButton* button = GetButton();
    button->items.push_back(text);
    button->itemData.push_back(nullptr);
    return int(button->items.size()) - 1;
}

int ComboBox_Led::AddString(const std::string& ansiText) {
    return AddString(MultiByteToWide(ansiText));
}

// A control without children yet has 0 items. GetLBText and FindStringExact rely on this 0 to stay
// away from a null fButton.
int ComboBox_Led::GetCount() const {
    return fButton == nullptr ? 0 : int(fButton->items.size());
}

std::u16string ComboBox_Led::GetLBText(int index) const {
    if (index < 0 || index >= GetCount()) {
        return {};
    }
    return fButton->items[size_t(index)];
}

int ComboBox_Led::FindStringExact(int start, const std::u16string& text) const {
    for (int i = std::max(0, start); i < GetCount(); ++i) {
        if (fButton->items[size_t(i)] == text) {
            return i;
        }
    }
    return -1;
}

// -1 clears the field, -2 leaves its text but forgets the index, and an index past the end counts
// as -1. With 3 items, 5 clears the text and 2 shows the last item with its text selected. Passing
// the current index changes nothing.
void ComboBox_Led::SetCurSel(int index) {
    if (index == fCurrent) {
        return;
    }
    if (index >= GetCount()) {
        index = -1;
    }
    if (index == -1) {
        fCurrent = -1;
        GetField()->SetText(u"");
    } else if (index == -2) {
        fCurrent = -1;
    } else {
        fCurrent = index;
        GetField()->SetText(GetLBText(index));
        fField->SetSelection(0, fField->GetLength());
    }
}

void ComboBox_Led::SetCurSelAndNotify(int index) {
    if (index == fCurrent) {
        return;
    }
    SetCurSel(index);
    SendControlNotification(this, CBN_SELCHANGE);
}

void ComboBox_Led::SetLanguage(const std::u16string& name) {
    ComboBoxTextField* field = GetField();
    field->SetLanguage(name);
    // The field's font at most 9 points; the popup list gets the same.
    TextFont font = field->GetDefaultFont();
    if (font.pointSize > 8) {
        font.pointSize = 9;
    }
    field->SetDefaultFont(font);
    LOGFONTA logFont = LogFontFromTextFont(font);
    // A negative lfHeight asks for a character height in pixels: 9 points at 96 dots per inch give
    // -MulDiv(9, 96, 72) = -12.
    logFont.lfHeight = -MulDiv(int(font.pointSize), GetScreenDeviceCaps(LOGPIXELSY), 72);
    fButton->SetListFont(logFont);
}

void ComboBox_Led::SetLanguage(const std::string& ansiName) {
    SetLanguage(MultiByteToWide(ansiName));
}

std::u16string ComboBox_Led::GetText() {
    return GetField()->GetWholeText();
}

// Takes the widest of the current text and the items, at least 20, and adds 26. Texts of 35 and 50
// pixels give 76, or 60 when maximumWidth is 60; a maximum of 0 or less sets no limit.
QSize ComboBox_Led::GetIdealSize(int maximumWidth) {
    PopupListBox* popup = GetButton()->GetPopup();
    auto measure = [&](const std::u16string& text) {
        return MeasureLedText(popup->GetListFont(), this, text, QRect(0, 0, 100000, 1000), false)
            .width();
    };
    int width = 20;
    const int current = measure(GetText());
    if (current >= 20) {
        width = current;
    }
    for (const std::u16string& item : fButton->items) {
        width = std::max(width, measure(item));
    }
    width += 26;
    if (maximumWidth > 0 && maximumWidth < width) {
        width = maximumWidth;
    }
    return QSize(width, height());
}

QSize ComboBox_Led::SizeToContent(int maximumWidth) {
    const QSize size = GetIdealSize(maximumWidth);
    resize(size);
    return size;
}

void ComboBox_Led::MoveFocusToNextControl(bool previous) {
    // The next control of the window that takes the focus by Tab, outside
    // this one.
    QWidget* widget = this;
    // Qt's focus chain is a ring, so the walk ends at the latest back at this control; the count
    // is a second bound. The control's own children are skipped, or Tab would land in its field
    // again.
    for (int guard = 0; guard < 10000; ++guard) {
        widget = previous ? widget->previousInFocusChain() : widget->nextInFocusChain();
        if (widget == nullptr || widget == this) {
            return;
        }
        if (!isAncestorOf(widget) && widget->window() == window() &&
            (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()) {
            widget->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

void ComboBox_Led::UpdateReadOnly() {
    if (fField == nullptr) {
        return;
    }
    // Either of the two low style bits makes the field read-only, and so does disabling the
    // control.
    const bool readOnly = (fStyle & 3) != 0 || !isEnabled();
    if (fField->IsReadOnly() != readOnly) {
        fField->SetReadOnly(readOnly);
    }
}

void ComboBox_Led::OnFieldChange() {
    // Typing text equal to an item makes that item current; other text gives -1. EN_CHANGE is then
    // sent on in the control's own name.
    fCurrent = FindStringExact(0, fField->GetWholeText());
    SendControlNotification(this, EN_CHANGE);
}

bool ComboBox_Led::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::Type()) {
        const auto& message = static_cast<const WindowMessageEvent&>(*event);
        // Without the null test, a message with no known sender could match a field that does not
        // exist yet.
        if (message.message() == WM_COMMAND && HIWORD(DWORD(message.wParam())) == EN_CHANGE &&
            NotifyingControl(message.lParam()) == fField && fField != nullptr) {
            OnFieldChange();
            return true;
        }
    }
    return QWidget::event(event);
}

void ComboBox_Led::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateReadOnly();
    GetField();
    const int cx = width();
    // Both corners lie inside a QRect, hence the - 1. At a width of 100 the field takes x 2 to 81
    // and the button 82 to 97, both y 2 to 21 whatever the control's height.
    const QRect field(QPoint(2, 2), QPoint(cx - 18 - 1, 22 - 1));
    const QRect button(QPoint(cx - 18, 2), QPoint(cx - 2 - 1, 22 - 1));
    if (fField->geometry() != field) {
        fField->setGeometry(field);
    }
    if (fButton->geometry() != button) {
        fButton->setGeometry(button);
    }
}

void ComboBox_Led::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    if (fField != nullptr && !fDestroying) {
        painter.fillRect(rect(), palette().color(isEnabled() ? QPalette::Base : QPalette::Button));
    }
    const QRect r = rect().adjusted(0, 0, -1, -1); // less a pixel at the right and bottom
    const bool focused = hasFocus();
    painter.setPen(QColor(132, 130, 132));
    painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    painter.setPen(focused ? QColor(0, 0, 255) : QColor(Qt::white));
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight() + QPoint(1, 0));
    painter.setPen(focused ? QColor(0, 0, 255) : QColor(Qt::black));
    painter.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-2, 1));
    painter.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -2));
}

void ComboBox_Led::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void ComboBox_Led::focusOutEvent(QFocusEvent* event) {
    // Opening the list moves the focus to it; without the last test that move could close it at
    // once.
    if (fButton != nullptr && fButton->IsPopupVisible() && !fButton->GetPopup()->hasFocus()) {
        fButton->GetPopup()->hide();
    }
    update();
    QWidget::focusOutEvent(event);
}

void ComboBox_Led::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        const bool enabled = isEnabled();
        if (!enabled && fField != nullptr && fField->hasFocus()) {
            setFocus();
        }
        update();
        UpdateReadOnly();
        if (fButton != nullptr) {
            fButton->EnableButton(enabled);
        }
    }
    QWidget::changeEvent(event);
}

void ComboBox_Led::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        PopupListBox* popup = GetButton()->GetPopup();
        // The key that opens the list is also sent to it as a copy, so one press both opens the
        // list and acts in it. With both low style bits clear, arrow keys that reach the control
        // are swallowed.
        if ((fStyle & 3) != 0 && !popup->isVisible()) {
            fButton->ShowPopup();
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(popup, &copy);
        }
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}
