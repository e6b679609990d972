#include <fiscal/paf/cadidentificacaopafnfce.h>

#include <fiscal/paf/dm_arquivoauxiliar.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <framework/formulario.h>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

TFrmCadIdentificacaoPAFNFCe::TFrmCadIdentificacaoPAFNFCe(QWidget *aOwner, const TArquivoAuxiliar &r)
    : TFrmlibFormZelto(aOwner)
{
    setObjectName(QStringLiteral("FrmCadIdentificacaoPAFNFCe"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1010, 609);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 40, 60, 30);
    auto *titulo = new QLabel(QStringLiteral("IDENTIFICAÇÃO DO PAF-NFC-E"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    titulo->setFont(f);
    layout->addWidget(titulo, 0, Qt::AlignHCenter);
    auto *secao = new QLabel(QStringLiteral("EMPRESA DESENVOLVEDORA"), this);
    f.setPointSize(f.pointSize() - 3);
    secao->setFont(f);
    layout->addWidget(secao);
    auto *form = new QFormLayout;
    auto linha = [&](const char *nome, const QString &rotulo, const QString &valor) {
        auto *l = new QLabel(valor, this);
        l->setObjectName(QLatin1String(nome));
        form->addRow(rotulo, l);
        return l;
    };
    LblRazaoSocial = linha("LblRazaoSocial", QStringLiteral("Razão social:"), r.RazaoSocialZelto);
    LblCnpj = linha("LblCnpj", QStringLiteral("CNPJ:"), FormataCPFCNPJ(QStringLiteral("J"), r.CNPJZelto));
    LblEndereco = linha("LblEndereco", QStringLiteral("Endereço:"), Endereco(r));
    LblFone = linha("LblFone", QStringLiteral("Telefone:"), r.TelefoneZelto);
    LblContato = linha("LblContato", QStringLiteral("Contato:"), r.ContatoZelto);
    LblNomeComercial = linha("LblNomeComercial", QStringLiteral("Nome comercial:"), r.Aplicativo);
    LblVersao = linha("LblVersao", QStringLiteral("Versão do PAF-NFC-e:"), r.Versao);
    layout->addLayout(form);
    layout->addStretch();
    BtnCancela = new QPushButton(this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnCancela->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BtnCancela->setIconSize(QSize(32, 32));
    BtnCancela->setToolTip(QStringLiteral("Fecha"));
    layout->addWidget(BtnCancela, 0, Qt::AlignHCenter | Qt::AlignBottom);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmCadIdentificacaoPAFNFCe::Endereco(const TArquivoAuxiliar &r)
{
    return r.EnderecoZelto + QStringLiteral(" - ") + r.BairroZelto + QStringLiteral(" - ") + r.MunicipioZelto +
           QStringLiteral("/") + r.UFZelto;
}

void TFrmCadIdentificacaoPAFNFCe::FormShow()
{
    TFrmlibFormZelto::FormShow();
    move(PosicaoTela(this, FormStyle(), QStringLiteral("L"), width()),
         PosicaoTela(this, FormStyle(), QStringLiteral("T"), height()));
}

void RegistraTelaIdentificacaoPAFNFCe(TFrmDM &dm)
{
    TFormulario::RegistrarFabrica(QStringLiteral("TFrmCadIdentificacaoPAFNFCe"),
                                  &TFrmCadIdentificacaoPAFNFCe::staticMetaObject,
                                  [&dm](QWidget *owner, TParametro *) -> QWidget * {
                                      // The record as last loaded; an empty one before the first load.
                                      static const TArquivoAuxiliar vazio;
                                      const TArquivoAuxiliar *r = dm.pArquivoAuxiliar();
                                      return new TFrmCadIdentificacaoPAFNFCe(owner, r ? *r : vazio);
                                  });
}
