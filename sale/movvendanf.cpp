/*
 * Asks for the buyer's CPF or CNPJ in a modal prompt and returns its digits. EdtINFExit checks the
 * document both when the field is left and when the prompt is confirmed, and m_recusado carries a
 * refusal from the first check to the second. An empty field is a valid answer.
 */
#include <sale/movvendanf.h>

#include <core/formats.h>
#include <core/messages.h>
#include <core/textutils.h>
#include <core/validators.h>

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

TFrmMovVendaNf::TFrmMovVendaNf(QWidget *aOwner) : TFrmRelatorio(aOwner, nullptr)
{
    setObjectName(QStringLiteral("FrmMovVendaNf"));
    setWindowTitle(QStringLiteral("Nota fiscal"));
    GBNf = new QGroupBox(ClientArea());
    GBNf->setObjectName(QStringLiteral("GBNf"));
    EdtINF = new QLineEdit(GBNf);
    EdtINF->setObjectName(QStringLiteral("EdtINF"));
    EdtINF->setMaxLength(18);
    auto *linha = new QHBoxLayout(GBNf);
    linha->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), GBNf));
    linha->addWidget(EdtINF, 1);
    (new QVBoxLayout(ClientArea()))->addWidget(GBNf);
    // The first scan of a sale opens this prompt: the scanner's Enter, or Enter on an empty field, goes on.
    SetConfirmaComEnter(true);
    connect(EdtINF, &QLineEdit::editingFinished, this, [this] { EdtINFExit(); });
    EdtINF->setFocus();
}

bool TFrmMovVendaNf::EdtINFExit()
{
    const QString digitos = SomenteNumeros(EdtINF->text());
    m_recusado = false;
    if (EdtINF->text().trimmed().isEmpty())
        return true;
    bool ok = false;
    // The length after stripping punctuation picks the check: 11 digits are a CPF, 14 a CNPJ. Text
    // without digits, or with 12, is refused.
    if (digitos.size() == 11) {
        ok = ValidarCPF(digitos, true);
        if (ok)
            EdtINF->setText(MaskApply(QStringLiteral("999.999.999-99;0; "), digitos));
    } else if (digitos.size() == 14) {
        ok = ValidarCNPJ(digitos, true);
        if (ok)
            EdtINF->setText(MaskApply(QStringLiteral("99.999.999/9999-99;0; "), digitos));
    } else {
        Messages::information(QStringLiteral("CPF/CNPJ inválido, Favor Verificar!"));
    }
    if (!ok) {
        m_recusado = true;
        EdtINF->clear();
        EdtINF->setFocus();
    }
    return ok;
}

void TFrmMovVendaNf::BtnGravaClick()
{
    // Clicking confirm first takes the focus from the field, and a refusal there empties it.
    // Without this stop the emptied field would pass as "no document" and the prompt would close.
    if (m_recusado) {
        m_recusado = false;
        EdtINF->setFocus();
        return;
    }
    if (!EdtINFExit())
        return;
    TFrmRelatorio::BtnGravaClick();
}

QString TFrmMovVendaNf::Documento(QWidget *owner, const QString &uf)
{
    TFrmMovVendaNf f(owner);
    f.GBNf->setTitle(uf == QLatin1String("RS") ? QStringLiteral("Nota fiscal gaúcha") : QStringLiteral("Nota fiscal paulista"));
    if (Messages::execModal(&f) != QDialog::Accepted)
        return QString();
    // Empty also when the operator confirmed an empty field, so the caller cannot tell that from a
    // cancel.
    return SomenteNumeros(f.EdtINF->text());
}
