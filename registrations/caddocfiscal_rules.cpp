/*
 * Decides whether an issuer record may be saved and what the save clears, and moves PFX files in
 * and out. The save checks read nothing but the record passed in, so the caller first asks the
 * database whether the code exists and hands over the answer. Each refusal names the control to
 * focus, from which the tab to open is derived. Certificate work hands the bytes and the trimmed
 * password to CertificateStore and turns its errors into screen texts.
 */
#include <registrations/caddocfiscal_rules.h>

#include <core/lookupsql.h>
#include <core/sqlquery.h>
#include <core/textutils.h>
#include <core/validators.h>
#include <platform/certificados/certificatestore.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace {

Recusa refusaDoc(const char *texto, const char *foco)
{
    return RecusaCadastro(QString::fromUtf8(texto), false, QLatin1String(foco));
}

// True for an empty text as well, since the loop then finds nothing to reject; the series check
// relies on this to refuse a blank series.
bool docSoDigitos(const QString &t)
{
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

CadDocFiscalRules::CadDocFiscalRules(FbDatabase &conexao) : m_conexao(conexao) {}

int CadDocFiscalRules::ProximoCodigo()
{
    TSQLQuery q(m_conexao);
    QVariant v;
    MaxCodigo(QStringLiteral("DOCUMENTOFISCAL"), QStringLiteral("DOF_COD"), q, v, true, QStringLiteral("DOF_COD < 99"));
    return v.toInt();
}

QVariantMap CadDocFiscalRules::DadosDaFilial(int filial)
{
    TSQLQuery q(m_conexao);
    // The outer join keeps a branch whose municipality code matches nothing: it is still found,
    // just without a municipality name and state.
    if (!locateSqlBound(QStringLiteral("FILIAL left outer join MUNICIPIO on MUN_COD = FIL_MUN "), q,
                        {QStringLiteral("FIL_COD")}, {filial}))
        return {};
    QVariantMap m;
    const std::pair<const char *, const char *> copia[] = {
        {"FIL_INF", "DOF_INF"}, {"FIL_RAZ", "DOF_RAZ"}, {"FIL_NMF", "DOF_NMF"}, {"FIL_END", "DOF_END"},
        {"FIL_NRO", "DOF_NRO"}, {"FIL_CPL", "DOF_CPL"}, {"FIL_BAI", "DOF_BAI"}, {"FIL_MUN", "DOF_MUN"},
        {"MUN_NOM", "MUN_NOM"}, {"MUN_EST", "MUN_EST"}, {"FIL_CEP", "DOF_CEP"}, {"FIL_DDD", "DOF_DDD"},
        {"FIL_FON", "DOF_FON"}};
    // A column absent from the result is skipped, so its key is missing from the map rather than
    // present with a null value.
    for (const auto &[de, para] : copia)
        if (TField *f = q.FindField(QLatin1String(de)))
            m.insert(QLatin1String(para), f->Value());
    // Kept out of the table above because the value is changed on the way: punctuation is stripped
    // and only the digits go into the record.
    if (TField *f = q.FindField(QStringLiteral("FIL_INE")))
        m.insert(QStringLiteral("DOF_INE"), SomenteNumeros(f->AsString()));
    return m;
}

bool CadDocFiscalRules::CodigoExiste(const QString &codigo)
{
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    // Text that is not a whole number cannot be a stored code, so the answer is no without a
    // query.
    if (!ok)
        return false;
    TSQLQuery q(m_conexao);
    return locateSqlBound(QStringLiteral("DOCUMENTOFISCAL"), q, {QStringLiteral("DOF_COD")}, {c});
}

// The first failing check wins and the later ones are not run, so the order decides which message
// the user sees. Nothing is modified here.
Recusa CadDocFiscalRules::ValidaGravacao(const RegistroDocFiscal &r, bool codigoExiste)
{
    const QString modelo = r.modelo.trimmed();
    const QString serie = r.serie.trimmed();
    // The length is taken from the typed text while the exemption looks at the stored model.
    // Typing "5" is refused; a stored 59 skips both this check and the series one.
    if (modelo != QLatin1String("59") && r.modeloDigitado.trimmed().size() != 2)
        return refusaDoc("Informe o modelo com 2 dígitos!", "DBEModelo");
    // Only all-digit series need three characters: "01" and an empty series are refused, "001"
    // passes, and so does "A1" because of its letter.
    if (modelo != QLatin1String("59") && serie.size() < 3 && docSoDigitos(serie))
        return refusaDoc("Informe a série com 3 dígitos!", "DBESerie");
    if (r.codigo.trimmed().isEmpty())
        return refusaDoc("Favor Informar Código!", "DBECodigo");
    if (modelo == QLatin1String("65") && r.idToken < 1)
        return refusaDoc("Id. Token não informado. Favor verificar!", "DBEIDToken");
    if (modelo == QLatin1String("65") && r.token.trimmed().isEmpty())
        return refusaDoc("Token NFC-e não informado. Favor verificar!", "DBEToken");
    // Limited to inserts, because a record being altered finds its own code in the table.
    if (r.inserindo && codigoExiste)
        return refusaDoc("Documento Fiscal já Cadastrado!", "DBECodigo");
    if (modelo == QLatin1String("55") || modelo == QLatin1String("65")) {
        if (!ValidarCNPJ(r.cnpj))
            return refusaDoc("Favor definir o CNPJ!", "DBECNPJ");
        if (r.razao.trimmed().size() < 2)
            return refusaDoc("Favor definir a Razão Social!", "DBERazao");
        if (r.endereco.trimmed().size() < 2)
            return refusaDoc("Favor definir o Endereço!", "DBEEndereco");
        if (r.bairro.trimmed().size() < 2)
            return refusaDoc("Favor definir o Bairro!", "DBEBairro");
        if (r.municipio <= 0)
            return refusaDoc("Favor definir o Município!", "DBEMunicipio");
        QString mensagem;
        // The registration is checked against the rules of the state in r.uf, so a number valid in
        // one state can be refused in another. Any result other than Aceita counts as a refusal.
        if (r.inscricao.trimmed().isEmpty()
            || ValidaInscricaoEstadual(r.inscricao, r.uf, QStringLiteral("S"), mensagem) != InscricaoEstadualResultado::Aceita)
            return refusaDoc("Favor definir a Inscrição Estadual!", "DBEInscricao");
        if (Recusa s = ValidaSenhaCertificado(r))
            return s;
    }
    // Models 55 and 65 have already passed this CNPJ check above; here it reaches the other
    // models, when the scope is neither blank nor "0".
    if (r.abrangencia.trimmed() != QLatin1String("0") && !r.abrangencia.trimmed().isEmpty() && !ValidarCNPJ(r.cnpj))
        return refusaDoc("Favor definir o CNPJ!", "DBECNPJ");
    return std::nullopt;
}

Recusa CadDocFiscalRules::ValidaSenhaCertificado(const RegistroDocFiscal &r)
{
    // Without a PFX name there is no password to check, so a record with no imported file passes.
    if (r.nomePfx.trimmed().isEmpty())
        return std::nullopt;
    const QString s1 = r.senha1.trimmed(), s2 = r.senha2.trimmed();
    if (s1.isEmpty() || s2.isEmpty())
        return refusaDoc("Favor informar a senha do certificado!", "EdtSenha1");
    if (s1 != s2)
        return refusaDoc("Senha do certificado incorreta, favor verificar!", "EdtSenha1");
    // The edits agreeing is not enough: the file itself must open with the password.
    if (!r.pfx.isEmpty() && !CertificateStore::readBytes(r.pfx, s1.toUtf8(), r.nomePfx, nullptr))
        return refusaDoc("Senha do certificado incorreta, favor verificar!", "EdtSenha1");
    return std::nullopt;
}

// Only reports what to clear; the caller applies it. Model 65 with certificate type "0" zeroes the
// credit and keeps certificate, expiry and token. Model 55 with type "1" loses the certificate
// name but keeps the expiry. Model 01 loses certificate, expiry and token.
LimpezaDocFiscal CadDocFiscalRules::Limpeza(const RegistroDocFiscal &r)
{
    const QString modelo = r.modelo.trimmed();
    const QString osf = r.osf.trimmed().toUpper();
    LimpezaDocFiscal l;
    l.zeraCredito = osf == QLatin1String("N") || osf == QLatin1String("S") || modelo == QLatin1String("65");
    const bool eletronico = modelo == QLatin1String("55") || modelo == QLatin1String("65");
    l.limpaCertificado = !eletronico || r.tipoCertificado.trimmed() == QLatin1String("1");
    l.limpaValidade = !eletronico;
    l.limpaToken = modelo != QLatin1String("65");
    return l;
}

// A name not in the list falls to TabGeral, so a new check that focuses a control of the branch
// tab must add its name here, or the wrong tab is opened.
QString CadDocFiscalRules::AbaDoFoco(const QString &foco)
{
    static const QStringList filial{QStringLiteral("DBECNPJ"), QStringLiteral("DBERazao"), QStringLiteral("DBEEndereco"),
                                    QStringLiteral("DBEBairro"), QStringLiteral("DBEMunicipio"), QStringLiteral("DBEInscricao")};
    return filial.contains(foco) ? QStringLiteral("TabFilial") : QStringLiteral("TabGeral");
}

bool CadDocFiscalRules::CreditoHabilitado(const QString &osf, const QString &modelo)
{
    const QString o = osf.trimmed().toUpper(), m = modelo.trimmed();
    return (o == QLatin1String("M") || o == QLatin1String("E")) && m != QLatin1String("65") && m != QLatin1String("59");
}

// Only the last part of the name is used, so a stored path cannot lead out of the chosen folder:
// "/tmp/cert" with "a/loja.pfx" gives "/tmp/cert/loja.pfx".
QString CadDocFiscalRules::DestinoPfx(const QString &pasta, const QString &nome)
{
    QString p = QDir::fromNativeSeparators(pasta.trimmed());
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p + QFileInfo(nome.trimmed()).fileName();
}

Result<QString> CadDocFiscalRules::ExportaPfx(const QString &pasta, const QString &nome, const QByteArray &pfx, bool substitui)
{
    const QString destino = DestinoPfx(pasta, nome);
    if (pfx.isEmpty() || QFileInfo(nome.trimmed()).fileName().isEmpty())
        return Failure(QStringLiteral("Nenhum certificado para exportar!"));
    if (QFile::exists(destino) && !substitui)
        return Failure(QStringLiteral("Certificado não exportado: o arquivo ") + destino + QStringLiteral(" já existe."));
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed or short
    // write leaves an existing certificate untouched.
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(pfx) != pfx.size() || !f.commit())
        return Failure(QStringLiteral("Não foi possível gravar o certificado em ") + destino + QStringLiteral(": ") + f.errorString());
    return destino;
}

Result<CertificadoImportado> CadDocFiscalRules::ImportaPfx(const QByteArray &pfx, const QString &arquivo,
                                                           const QString &senha, const QDate &hoje)
{
    // Only the last extension is dropped: "loja.sul.pfx" becomes "loja.sul". A file called just
    // ".pfx" leaves an empty name and is refused below.
    const QString nome = QFileInfo(arquivo.trimmed()).completeBaseName();
    CertificateInfo info;
    QString erro;
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('.')))
        return Failure(QStringLiteral("Arquivo de certificado inválido: ") + QFileInfo(arquivo).fileName());
    // The store's wrong-password error is recognised by how its text begins, so rewording it there
    // would let the raw text through here. Other errors are shown as they come.
    if (!CertificateStore::readBytes(pfx, senha.trimmed().toUtf8(), nome, &info, &erro))
        return Failure(erro.startsWith(QLatin1String("Senha do certificado incorreta"))
                           ? QStringLiteral("Senha do certificado incorreta, favor verificar!")
                           : erro);
    if (!info.temChave)
        return Failure(QStringLiteral("O certificado não possui chave privada: ") + nome);
    CertificadoImportado c;
    c.nome = nome;
    // Converted to local time before the time of day is dropped, since an expiry at 01:00 UTC
    // falls on the previous day in a zone three hours behind.
    c.validoAte = info.validoAte.toLocalTime().date();
    // An expired certificate is still returned, only flagged, and the decision is left to the
    // caller. One that expires today does not count as expired.
    c.vencido = c.validoAte < hoje;
    return c;
}

// Success is always true; a refusal by the store comes back as a Failure with its text, never as
// false. The password is trimmed as in the import and save checks, so the store gets the same
// bytes that opened the file.
Result<bool> CadDocFiscalRules::InstalaCertificado(const CertificateStore &store, const QString &nome,
                                                   const QByteArray &pfx, const QString &senha)
{
    QString erro;
    if (!store.install(nome, pfx, senha.trimmed().toUtf8(), nullptr, &erro))
        return Failure(erro.startsWith(QLatin1String("Senha do certificado incorreta"))
                           ? QStringLiteral("Senha do certificado incorreta, favor verificar!")
                           : erro);
    return true;
}
