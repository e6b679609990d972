#include "cadpropriedade_rules.h"

#include <shell/carregapropriedades.h>

#include <core/fbdatabase.h>
#include <core/scrambler.h>
#include <core/transactionguard.h>
#include <platform/cheque/impressoracheque.h>

namespace {
// Marks a scrambled password, so a clear one of an older file is told apart.
const QString kMarcaSenha = QStringLiteral("#1:");
}

QStringList CadPropriedadeRules::ModosCheque()
{
    return {QStringLiteral("0 - Somente preenchimento"),
            QStringLiteral("1 - Preenchimento e chancela"),
            QStringLiteral("2 - Preenchimento e leitura de caracteres magnetizáveis CMC7"),
            QStringLiteral("3 - Preenchimento, chancela e leitura"),
            QStringLiteral("4 - Preenchimento com ano de 4 dígitos"),
            QStringLiteral("5 - Preenchimento, chancela e ano com 4 dígitos"),
            QStringLiteral("6 - Preenchimento, leitura e ano com 4 dígitos"),
            QStringLiteral("7 - Preenchimento, chancela, leitura e ano com 4 dígitos"),
            QStringLiteral("8 - Preenchimento e cruzamento"),
            QStringLiteral("9 - Preenchimento, cruzamento e chancela"),
            QStringLiteral("A - Preenchimento, cruzamento e leitura"),
            QStringLiteral("B - Preenchimento, cruzamento, chancela e leitura"),
            QStringLiteral("C - Preenchimento, cruzamento e ano com 4 dígitos"),
            QStringLiteral("D - Preenchimento, cruzamento, chancela e ano com 4 dígitos"),
            QStringLiteral("E - Preenchimento, cruzamento, leitura e ano com 4 dígitos"),
            QStringLiteral("F - Preenchimento, cruzamento, chancela, leitura e ano com 4 dígitos")};
}

int CadPropriedadeRules::IndiceModoCheque(const QString &codigo)
{
    const QString c = codigo.trimmed().toUpper();
    const int i = QStringLiteral("0123456789ABCDEF").indexOf(c);
    return (c.size() == 1 && i >= 0) ? i : 4;
}

int CadPropriedadeRules::TimeOutBlocoX(const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 5000;
}

CadPropriedadeRules::Recusa CadPropriedadeRules::Valida(int impressaoDAV, int viasDAV, bool checkExpress,
                                                        const QString &logon, const QString &senha,
                                                        int consultasMarcadas)
{
    if (impressaoDAV != 0 && viasDAV <= 0)
        return {QStringLiteral("Favor definir o número de vias para impressão do DAV!"), QStringLiteral("Geral")};
    if (checkExpress) {
        if (logon.isEmpty() && senha.isEmpty())
            return {QStringLiteral("Favor informar logon ou senha para consulta!"), QStringLiteral("Check Express")};
        if (consultasMarcadas == 0)
            return {QStringLiteral("Favor informar um tipo de consulta de check express!"),
                    QStringLiteral("Check Express")};
    }
    return {};
}

void CadPropriedadeRules::Grava(FbDatabase &conexao, const QList<ValorPropriedade> &valores)
{
    // Two stations saving the shop's settings at one moment meet on its rows: the save runs again.
    TransactionGuard guard(conexao);
    retryOnConflict(guard.transaction(), [&] {
        if (!guard.transaction().isActive())
            guard.transaction().start();
        for (const ValorPropriedade &v : valores)
            TPropriedades::Grava(guard.transaction(), v.codigo, ColunaPropriedade(v.coluna), v.valor);
        guard.transaction().commit();
    });
}

QString CadPropriedadeRules::LocalizaImpressora(ChequePrinterPorts &portas,
                                                const std::function<void(const QString &, const QString &)> &segue)
{
    if (segue)
        segue(QStringLiteral("COM1"), QStringLiteral("9600"));
    bool achou = false;
    for (int p = 1; p <= 6 && !achou; ++p) {
        const QString porta = QStringLiteral("COM%1").arg(p);
        for (const char *v : {"9600", "4800", "2400", "1200"}) {
            const QString velocidade = QString::fromLatin1(v);
            if (segue)
                segue(porta, velocidade);
            portas.EndComm();
            if (portas.IniComm(porta + QLatin1Char(':') + velocidade + QStringLiteral(",N,8,1")) != 0
                && portas.SerialBusy(4) == 0) {
                achou = true;
                break;
            }
        }
    }
    portas.EndComm();
    return achou ? QString() : QStringLiteral("Não encontrou a impressora, favor verificar!");
}

QString CadPropriedadeRules::ProtegeSenha(const QString &senha)
{
    if (senha.isEmpty())
        return {};
    return kMarcaSenha + EmbaralhaTexto(senha, chaveEmbaralhamento(), 1, 3);
}

QString CadPropriedadeRules::LeSenha(const QString &gravada)
{
    if (!gravada.startsWith(kMarcaSenha))
        return gravada;
    return DesembaralhaTexto(gravada.mid(kMarcaSenha.size()), chaveEmbaralhamento());
}
