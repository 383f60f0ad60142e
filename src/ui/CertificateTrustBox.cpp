/*
 * A warning box that puts a certificate report above the certificate's own text and offers a trust
 * button beside Close, which is the default. Ask runs it modally and returns the user's answer.
 */
#include "ui/CertificateTrustBox.h"

#include "mail/CertificateTrust.h"
#include "ui/ModalRunner.h"
#include "ui/QtText.h"

#include <QPushButton>

namespace vorlane {

CertificateTrustBox::CertificateTrustBox(const std::string& report, const std::string& certificate,
                                         QWidget* parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Vorlane"), Q(report), QMessageBox::NoButton,
                  parent)
{
    setTextFormat(Qt::PlainText);
    setInformativeText(Q(certificate));
    trust_ = addButton(tr(kTrustCertificateCommand), QMessageBox::AcceptRole);
    trust_->setToolTip(
        tr("Accept exactly this certificate for this mail server entry from now on"));
    setDefaultButton(addButton(QMessageBox::Close));
}

bool CertificateTrustBox::Ask()
{
    KeepTrayServed(*this);
    exec();
    // Close, Escape or the title bar's close box leave clickedButton other than trust_, so each of
    // them counts as no.
    return clickedButton() == trust_;
}

} // namespace vorlane
