/*
 * Shows a short message in a fixed-size window that stays on top, with the program's icon, a
 * wrapped plain-text message, a counter line and OK, and can add a header area that pages through
 * a list of mail messages. Relayout places every control and derives the window's height from the
 * message text and from whether the header area is visible. ShowHeaders keeps a pointer to the
 * caller's list and drives the scroll bar, whose changes redraw the counter and the two header
 * lines. That pointer is cleared whenever the window hides. The window can be shown modally
 * through exec, which records the answer, or shown modelessly, in which case Escape only hides it.
 */
#include "ui/MessageForm.h"

#include "ui/DefaultButton.h"
#include "ui/DialogButtons.h"
#include "ui/DialogUnits.h"
#include "ui/FixedDialog.h"
#include "ui/HeaderLines.h"
#include "ui/ModalRunner.h"
#include "ui/ProgramIcon.h"
#include "ui/QtText.h"
#include "ui/gradbtn/GradBtn.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

namespace vorlane {

namespace {

constexpr int kClientWidth = 336;
constexpr int kClientHeight = 93;
constexpr int kHeaderAreaHeight = 60;
constexpr int kHeaderLineHeight = 13;

} // namespace

// Stays on top of other windows, and its size is fixed by Relayout rather than by the user.
TMessageForm::TMessageForm(QWidget* parent)
    : QDialog(parent, kFixedDialogFlags | Qt::WindowStaysOnTopHint)
{
    SetUpFixedDialog(*this, tr("Vorlane: Message"), kClientWidth, kClientHeight);

    const DialogUnits units;
    iconImage_ = new QLabel(this);
    iconImage_->setGeometry(QRect(units.Point(8, 8), QSize(32, 32)));
    iconImage_->setPixmap(QPixmap::fromImage(ProgramIconImage(32)));

    messageLabel_ = new QLabel(this);
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A separator line along the top of its area.
    firstBevel_ = new QFrame(this);
    firstBevel_->setFrameShape(QFrame::HLine);
    firstBevel_->setFrameShadow(QFrame::Sunken);

    counterLabel_ = new QLabel(this);
    counterLabel_->setTextFormat(Qt::PlainText);

    okGradBtn_ =
        AddAluminumButton(this, {}, this, &TMessageForm::OKGradBtnClick, tr("OK"), "Verdana");
    MakeDefaultButton(*this, *okGradBtn_);

    // Shows the lines and takes no input.
    headersListbox_ = new QListWidget(this);
    // Disabled, so the lines are paged only through the scroll bar beside them.
    headersListbox_->setEnabled(false);
    headersListbox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headersListbox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headersListbox_->setUniformItemSizes(true);
    headersListbox_->hide();

    headersScrollBar_ = new QScrollBar(Qt::Vertical, this);
    // Empty range until ShowHeaders knows how many messages there are; each step moves one
    // message.
    headersScrollBar_->setRange(0, 0);
    headersScrollBar_->setSingleStep(1);
    headersScrollBar_->setPageStep(1);
    headersScrollBar_->setFocusPolicy(Qt::TabFocus);
    headersScrollBar_->hide();
    connect(headersScrollBar_, &QScrollBar::valueChanged, this,
            &TMessageForm::HeadersScrollBarChange);

    // Tab goes from OK to the list and then to the scroll bar.
    setTabOrder(okGradBtn_, headersListbox_);
    setTabOrder(headersListbox_, headersScrollBar_);
    Relayout();
}

void TMessageForm::Relayout()
{
    // The message wraps in its place and the window grows by what it needs beyond four lines;
    // the header area, when shown, comes between the counter and the OK button.
    const DialogUnits units;
    const QRect message = units.Rect(44, 8, 281, 52);
    // Example: if the wrapped text needs 20 pixels more than the message box is high, growth is
    // 20, and everything below the message moves down 20. Text that fits gives a growth of 0, so
    // the window never shrinks below its designed height.
    const int growth =
        std::max(0, messageLabel_->heightForWidth(message.width()) - message.height());
    const QPoint below(0, growth);
    // The header area counts only while it is shown; it pushes the OK button and the window's
    // bottom down, but not the counter.
    const int headers = headersListbox_->isVisibleTo(this) ? units.Y(kHeaderAreaHeight) : 0;
    messageLabel_->setGeometry(message.adjusted(0, 0, 0, growth));
    firstBevel_->setGeometry(units.Rect(0, 64, kClientWidth + 1, 5).translated(below));
    // Draws the sunken line in the frame's top 2 pixels only.
    firstBevel_->setFrameRect(QRect(0, 0, firstBevel_->width(), 2));
    counterLabel_->move(units.Point(8, 67) + below);
    counterLabel_->adjustSize();
    headersListbox_->setGeometry(units.Rect(8, 82, 301, 43).translated(below));
    headersScrollBar_->setGeometry(units.Rect(311, 82, 16, 43).translated(below));
    okGradBtn_->setGeometry(units.Rect(132, 68, 75, 25).translated(0, growth + headers));
    setFixedSize(units.X(kClientWidth), units.Y(kClientHeight) + growth + headers);
}

TMessageForm::~TMessageForm() = default;

void TMessageForm::SetMessage(const std::string& text)
{
    messageLabel_->setText(Q(text));
    Relayout();
}

void TMessageForm::ShowHeaders(const MailMessageList& headers)
{
    // A scroll bar cannot range over no records, and the callers always have some.
    if (headers.empty() || headersListbox_->isVisibleTo(this))
        return;
    headersListbox_->show();
    headersScrollBar_->show();
    // Laid out first, so the list's viewport has its final width when the item sizes are taken
    // from it below.
    Relayout();

    // Example: 3 messages give positions 0 to 2, with the scroll bar enabled, and the window opens
    // on the last message; 1 message gives maximum 0 and a disabled bar.
    const int maximum = static_cast<int>(headers.size()) - 1;
    {
        // Signals are blocked while the range and the list pointer change, so that the redraw
        // happens once, below, with everything set.
        const QSignalBlocker quiet(headersScrollBar_);
        headersScrollBar_->setValue(0);
        headersScrollBar_->setMaximum(maximum);
        headersScrollBar_->setEnabled(maximum > 0);
        headerList_ = &headers;
        headersScrollBar_->setValue(maximum);
    }
    HeadersScrollBarChange();
}

void TMessageForm::HeadersScrollBarChange()
{
    const int position = headersScrollBar_->value();
    // The counter is rebuilt from the current position and the maximum every time the bar moves.
    counterLabel_->setText(Q(CounterText(position, headersScrollBar_->maximum())));
    counterLabel_->adjustSize();
    headersListbox_->clear();
    const HeaderLines lines = HeaderLinesAt(headerList_, position);
    // Two rows, From and then Subject, each as wide as the viewport and one header line high.
    for (const std::string* line : {&lines.From, &lines.Subject}) {
        auto* item = new QListWidgetItem(Q(*line), headersListbox_);
        item->setSizeHint(
            QSize(headersListbox_->viewport()->width(), DialogUnits().Y(kHeaderLineHeight)));
    }
}

void TMessageForm::OKGradBtnClick()
{
    // The answer is recorded either way; only a modal showing closes the window here.
    modalResult_ = Accepted;
    if (showingModal_)
        done(Accepted);
}

int TMessageForm::ShowModal()
{
    return exec();
}

int TMessageForm::exec()
{
    // The previous answer is cleared, and the showing is made modal to the parent window alone.
    modalResult_.reset();
    showingModal_ = true;
    KeepTrayServed(*this);
    const int result = QDialog::exec();
    showingModal_ = false;
    return result;
}

void TMessageForm::reject()
{
    // Escape and the close box give Rejected to a modal showing, while a modeless window just
    // hides.
    if (showingModal_) {
        modalResult_ = Rejected;
        done(Rejected);
    } else {
        hide();
    }
}

void TMessageForm::showEvent(QShowEvent* event)
{
    // Centred on its first showing only, so a later showing keeps any place the user moved it to.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(*this);
    }
    okGradBtn_->SetFocus();
    QDialog::showEvent(event);
}

void TMessageForm::hideEvent(QHideEvent* event)
{
    FormHide();
    QDialog::hideEvent(event);
}

void TMessageForm::FormHide()
{
    // Once the window is hidden, it no longer points at the caller's message list.
    headerList_ = nullptr;
}

} // namespace vorlane
