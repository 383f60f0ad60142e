/*
 * Builds the fixed-size About dialog in code, in design units: the icon and titles, a description,
 * a grid of credit, version, contact and web address, the distribution terms, a bevel and an OK
 * button. The constructor lays everything out with the value labels still empty. FormCreate then
 * fills in the credit and contact from their scrambled bytes, plus the version, and runs the
 * layout again. Link clicks go through an injectable UrlOpener, so the dialog can be exercised
 * without a desktop. showEvent centres the window once and puts focus on OK.
 */
#include "ui/AboutForm.h"

#include "config/PasswordScrambler.h"
#include "ui/DefaultButton.h"
#include "ui/DesignLayout.h"
#include "ui/DialogButtons.h"
#include "ui/DialogUnits.h"
#include "ui/FixedDialog.h"
#include "ui/LinkLabel.h"
#include "ui/ProgramIcon.h"
#include "ui/QtText.h"
#include "ui/gradbtn/GradBtn.h"
#include "util/Version.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <iterator>

namespace vorlane {

namespace {

// Kept scrambled (the password scrambling) so that they do not stand in the program as plain
// text: "The Vorlane developers" and "vorlane@users.noreply.invalid".
constexpr char kScrambledCredit[] = "\x19\x1B\x35\x1F\x21\x27\x35\x13\x35\x37\xBF\x35\x23\x3D"
                                    "\x27\x1B\x21\x53\xBF\x35\x2F\x57";
constexpr char kScrambledAddress[] = "\x37\x2D\x27\x3D\x13\x23\x2D\xA3\x0D\x27\x1F\x35\x1B\x21"
                                     "\x23\xA3\x19\x1B\x35\x19\x15\x7F\x35\x23\x3D\x27\x1B\x21"
                                     "\x13";

// Plain text keeps a caption from being read as rich text, so characters such as < show as they
// are.
QLabel* MakeLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Serves both as the shown link text and, through URLLabelClick, as the address that is opened.
const char* const kWebAddress = "https://vorlane.invalid/";

std::string MakerCredit()
{
    // sizeof counts the literal's terminating null, hence minus one: only the scrambled bytes are
    // passed.
    return UnscramblePassword({kScrambledCredit, sizeof kScrambledCredit - 1});
}

std::string ContactAddress()
{
    return UnscramblePassword({kScrambledAddress, sizeof kScrambledAddress - 1});
}

TAboutForm::TAboutForm(QWidget* parent, UrlOpener openUrl)
    : QDialog(parent, kFixedDialogFlags), openUrl_(std::move(openUrl))
{
    const DialogUnits units;
    // An empty opener falls back to the desktop's handler, so callers may pass none.
    if (!openUrl_)
        openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    // From the top: the icon beside the title and the two jobs, what the program does, the facts
    // in two columns, the terms, the bevel across the window and the button.
    auto* column = new QVBoxLayout(this);
    SetDesignMargins(*column, 0, 8, 0, 4);
    column->setSpacing(0);
    SetUpLaidOutDialog(*this, tr("About Vorlane"), *column);

    image_ = new QLabel(this);
    SetDesignSize(*image_, 16, 16);
    image_->setPixmap(QPixmap::fromImage(ProgramIconImage(16)));
    titleLabel_ = MakeLabel(this, QStringLiteral("Vorlane"));
    QFont titleFont = ScaledApplicationFont(10);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    titleLabel_->setFont(titleFont);
    reasonLabel_ = MakeLabel(this, tr("POP3 Mail checker."));
    timeSynchronizationToolLabel_ = MakeLabel(this, tr("Time synchronization tool."));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(titleLabel_);
    AddDesignGap(*titles, 4);
    titles->addWidget(reasonLabel_);
    titles->addWidget(timeSynchronizationToolLabel_);
    auto* header = MakeDesignRow(8, 8);
    header->addWidget(image_, 0, Qt::AlignTop);
    AddDesignGap(*header, 24);
    header->addLayout(titles);
    header->addStretch();
    column->addLayout(header);
    AddDesignGap(*column, 6);

    messageLabel_ = MakeWrappedLabel(
        tr("Allows you to check for new mail at multiple POP3 Servers and synchronize your systems "
           "time with that of a time-server on the internet."),
        this, 56);
    SetDesignMinimumWidth(*messageLabel_, 329);
    auto* message = MakeDesignRow(8, 22);
    message->addWidget(messageLabel_);
    column->addLayout(message);

    madeByTekstLabel_ = MakeLabel(this, tr("Made by:"));
    madeByLabel_ = MakeLabel(this, QString());
    // The credit's box is the design's at least.
    madeByLabel_->setMinimumWidth(units.X(153));
    versionTekstLabel_ = MakeLabel(this, tr("Version:"));
    versionLabel_ = MakeLabel(this, QString());
    emailLabel_ = MakeLabel(this, tr("E-mail:"));
    emailAdressLabel_ = new LinkLabel(this);
    emailAdressLabel_->setToolTip(tr("Stuur eens een mailtje vind ik leuk."));
    wwwLabel_ = MakeLabel(this, tr("Www:"));
    urlLabel_ = new LinkLabel(this);
    urlLabel_->setText(QLatin1String(kWebAddress));
    // The address takes the rest of its line, all of it a link.
    urlLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* facts = new QGridLayout;
    SetDesignMargins(*facts, 8, 0, 9, 0);
    facts->setHorizontalSpacing(0);
    facts->setVerticalSpacing(units.Y(3));
    facts->setColumnMinimumWidth(0, units.X(56));
    facts->setColumnMinimumWidth(1, units.X(286));
    facts->setColumnStretch(1, 1);
    // Caption and value pairs, added row by row in the loop below so that the four rows share one
    // grid and its column widths.
    const struct
    {
        QLabel* caption;
        QLabel* value;
    } rows[] = {{madeByTekstLabel_, madeByLabel_},
                {versionTekstLabel_, versionLabel_},
                {emailLabel_, emailAdressLabel_},
                {wwwLabel_, urlLabel_}};
    for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
        facts->addWidget(rows[row].caption, row, 0, Qt::AlignLeft);
        // The other values are left-aligned at their own width; the web address gets no alignment
        // so it can fill column 1, the only column that stretches.
        facts->addWidget(rows[row].value, row, 1,
                         rows[row].value == urlLabel_ ? Qt::Alignment() : Qt::AlignLeft);
    }
    column->addLayout(facts);
    AddDesignGap(*column, 7);

    label1_ =
        MakeWrappedLabel(tr("Vorlane is distributed free of charge and comes without any warranty. "
                            "You may use it and pass it on unchanged; see the documentation that "
                            "came with it for the terms of distribution."),
                         this, 45);
    SetDesignMinimumWidth(*label1_, 341);
    auto* terms = MakeDesignRow(8, 10);
    terms->addWidget(label1_);
    column->addLayout(terms);
    AddDesignGap(*column, 3);

    firstBevel_ = new QFrame(this);
    firstBevel_->setFrameShape(QFrame::HLine);
    firstBevel_->setFrameShadow(QFrame::Sunken);
    SetDesignHeight(*firstBevel_, 2);
    column->addWidget(firstBevel_);
    AddDesignGap(*column, 2);

    // Wires the click to OKGradBtnClick and passes the font name to the button.
    okGradBtn_ = AddDesignButton(this, 75, 25, this, &TAboutForm::OKGradBtnClick, tr("OK"),
                                 "Times New Roman");
    auto* button = MakeDesignRow(144, 0);
    button->addWidget(okGradBtn_);
    button->addStretch();
    column->addLayout(button);
    MakeDefaultButton(*this, *okGradBtn_);
    connect(urlLabel_, &LinkLabel::clicked, this, &TAboutForm::URLLabelClick);
    connect(emailAdressLabel_, &LinkLabel::clicked, this, &TAboutForm::EmailAdressLabelClick);

    // Runs last, once the value labels and the link connections all exist.
    FormCreate();
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::FormCreate()
{
    madeByLabel_->setText(Q(MakerCredit()));
    emailAdressLabel_->setText(Q(ContactAddress()));
    versionLabel_->setText(Q(GetVersionString()));
    // The credit, address and version arrived after the grid was first laid out; activating
    // recomputes the sizes with the real texts.
    layout()->activate();
}

void TAboutForm::OKGradBtnClick()
{
    accept();
}

void TAboutForm::URLLabelClick()
{
    // The link opens exactly the text it shows.
    openUrl_(QUrl(urlLabel_->text()));
}

void TAboutForm::EmailAdressLabelClick()
{
    // The shown address gets the mailto scheme, so the default opener hands it to the mail
    // program.
    openUrl_(QUrl(QStringLiteral("mailto:") + emailAdressLabel_->text()));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Centred on the first show only; later shows keep wherever the user moved the dialog.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
    // Called after the base class has shown the dialog, so focus goes to a visible button.
    okGradBtn_->SetFocus();
}

} // namespace vorlane
