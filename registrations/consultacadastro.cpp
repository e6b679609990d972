#include <registrations/consultacadastro.h>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

QLineEdit *campoConsulta(QWidget *pai, QFormLayout *f, const char *nome, const QString &rotulo, int tamanho)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    f->addRow(rotulo, e);
    return e;
}

QPushButton *botoesConsulta(TFrmlibFormZelto *d, QFormLayout *f)
{
    auto *grava = new QPushButton(QStringLiteral("F8-Grava"), d);
    grava->setObjectName(QStringLiteral("BtnGrava"));
    grava->setProperty("Tag", 0);
    auto *cancela = new QPushButton(QStringLiteral("Cancela"), d);
    cancela->setObjectName(QStringLiteral("BtnCancela"));
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(grava);
    h->addWidget(cancela);
    f->addRow(h);
    QObject::connect(grava, &QPushButton::clicked, d, [d, grava] {
        grava->setProperty("Tag", 99);
        d->accept();
    });
    QObject::connect(cancela, &QPushButton::clicked, d, &QDialog::reject);
    return grava;
}

} // namespace

TFrmConComprovanteInscricao::TFrmConComprovanteInscricao(QWidget *parent, const QString &cnpj) : TFrmlibFormZelto(parent)
{
    setObjectName(QStringLiteral("FrmConComprovanteInscricao"));
    setWindowTitle(QStringLiteral("Comprovante de inscrição - CNPJ ") + cnpj);
    auto *f = new QFormLayout(this);
    f->addRow(new QLabel(QString::fromUtf8("Informe os dados do comprovante de inscrição e situação cadastral."), this));
    EdtRazao = campoConsulta(this, f, "EdtRazao", QString::fromUtf8("Razão Social"), 150);
    EdtFantasia = campoConsulta(this, f, "EdtFantasia", QStringLiteral("Nome Fantasia"), 150);
    EdtEndereco = campoConsulta(this, f, "EdtEndereco", QString::fromUtf8("Endereço"), 150);
    EdtNumero = campoConsulta(this, f, "EdtNumero", QString::fromUtf8("Número"), 10);
    EdtComplemento = campoConsulta(this, f, "EdtComplemento", QStringLiteral("Complemento"), 100);
    EdtBairro = campoConsulta(this, f, "EdtBairro", QStringLiteral("Bairro"), 100);
    EdtCep = campoConsulta(this, f, "EdtCep", QStringLiteral("CEP"), 9);
    EdtCodMunicipio = campoConsulta(this, f, "EdtCodMunicipio", QString::fromUtf8("Código do município"), 7);
    EdtMunicipio = campoConsulta(this, f, "EdtMunicipio", QString::fromUtf8("Município"), 60);
    EdtUF = campoConsulta(this, f, "EdtUF", QStringLiteral("UF"), 2);
    BtnGrava = botoesConsulta(this, f);
}

QString TFrmConComprovanteInscricao::RazaoSocial() const { return EdtRazao->text().trimmed().toUpper(); }
QString TFrmConComprovanteInscricao::NomeFantasia() const { return EdtFantasia->text().trimmed().toUpper(); }
QString TFrmConComprovanteInscricao::Endereco() const { return EdtEndereco->text().trimmed().toUpper(); }
QString TFrmConComprovanteInscricao::Numero() const { return EdtNumero->text().trimmed(); }
QString TFrmConComprovanteInscricao::Complemento() const { return EdtComplemento->text().trimmed().toUpper(); }
QString TFrmConComprovanteInscricao::Bairro() const { return EdtBairro->text().trimmed().toUpper(); }
QString TFrmConComprovanteInscricao::Cep() const
{
    QString r;
    for (const QChar c : EdtCep->text())
        if (c.isDigit())
            r += c;
    return r;
}
int TFrmConComprovanteInscricao::CodMunicipio() const { return EdtCodMunicipio->text().trimmed().toInt(); }
QString TFrmConComprovanteInscricao::NomeMunicipio() const { return EdtMunicipio->text().trimmed().toUpper(); }
QString TFrmConComprovanteInscricao::UF() const { return EdtUF->text().trimmed().toUpper(); }

TFrmConSintegra::TFrmConSintegra(QWidget *parent, const QString &uf, const QString &cnpj) : TFrmlibFormZelto(parent)
{
    setObjectName(QStringLiteral("FrmConSintegra"));
    setWindowTitle(QStringLiteral("Sintegra ") + uf + QStringLiteral(" - CNPJ ") + cnpj);
    auto *f = new QFormLayout(this);
    EdtInscricao = campoConsulta(this, f, "EdtInscricao", QString::fromUtf8("Inscrição estadual"), 20);
    BtnGrava = botoesConsulta(this, f);
}

QString TFrmConSintegra::IncricaoEstadual() const { return EdtInscricao->text().trimmed(); }
