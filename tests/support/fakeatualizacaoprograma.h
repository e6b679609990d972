// The program update as the tests of the upgrade and the start see it.
#pragma once

#include <schema/versaosistema.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

// Notes every update the engine offers ("versao|mensagem") and refuses it; counts the digests
// asked for at the end of the runs.
class FakeAtualizacaoPrograma : public TVersaoPAF::TAtualizacao {
public:
    QStringList ofertas;
    int digestos = 0;

    bool ofereceAtualizacao(TVersaoPAF &, const QString &versao, const QString &mensagem) override
    {
        ofertas << versao + QLatin1Char('|') + mensagem;
        return false;
    }
    void atualizaDigesto(TVersaoPAF &) override { ++digestos; }
};
