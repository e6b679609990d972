// The state registration of one CNPJ on its state's Sintegra page in the embedded browser: the page's
// search form is filled, and once the result shows an active registration "Grava" hands it back.
#pragma once

#include <navegador/chromiumcef4.h>
#include <navegador/consultacadastro_rules.h>

class TFrmConSintegra : public TFrmChromiumCEF4 {
    Q_OBJECT
public:
    TFrmConSintegra(QWidget *parent, const QString &uf, const QString &cnpj);

    QString UF() const { return m_regras.uf(); }
    QString Inscricao() const { return m_inscricao; }
    QString IncricaoEstadual() const { return m_incricaoEstadual; }

    QString GetURL() override;
    void AposCarregarURL() override;
    void AposObterCodigoFonte() override;
    bool DialogoPagina(TipoDialogo tipo, const QString &mensagem, const QString &padrao, QString *resposta) override;
    bool PopupNoQuadroPrincipal() const override { return m_regras.suprimeDialogos(); }

protected:
    void AposCarga() override;
    void FormShow() override;

private:
    void executaScripts(const QStringList &scripts);
    void segue(const QString &endereco);

    SintegraRules m_regras;
    QString m_inscricao;
    QString m_incricaoEstadual;
    QString m_seguido;
    bool Msg = false;
    bool MostraMsgInscricaoEstadual = false;
};
