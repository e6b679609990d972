/*
 * Turns a "|"-separated text of notes into NF-e XML, guided by dictionary files that name the
 * fields of each line. Converter walks the text, loads a dictionary at each C, D or R marker, and
 * has escreverValores append the tags to fSxml while it keeps the fields that form the access key.
 * The key is known only after the last line, so its places are held by asterisks and filled at the
 * end. GeraNFs_Random runs the same conversion repeatedly over a template. All of this state lives
 * in the object, so one instance can do only one conversion at a time.
 */
#include <kit/nfe/zovnfeconvdic.h>

#include <kit/nfe/zovnfeexception.h>
#include <kit/nfe/zovnfeutils.h>
#include <platform/fiscalxml/zovverudidu.h>

#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

namespace nfe {

namespace {

// The order is significant: the position here is the offset from the first ICMS entry of the
// detail dictionary, so the dictionary must list its ICMS lines in this same sequence.
const QStringList &cdicSituacoes()
{
    static const QStringList l{QStringLiteral("ICMS00"), QStringLiteral("ICMS10"), QStringLiteral("ICMS20"),
                               QStringLiteral("ICMS30"), QStringLiteral("ICMS40"), QStringLiteral("ICMS51"),
                               QStringLiteral("ICMS60"), QStringLiteral("ICMS70"), QStringLiteral("ICMS90")};
    return l;
}

// The names or values of a line, one before each "|"; what follows the last "|" is dropped.
QStringList cdicPartes(const QString &aLinha)
{
    QStringList p = aLinha.split(QLatin1Char('|'));
    // "A|B|" splits into "A", "B" and an empty rest, which is dropped. A split yields at least one
    // part, so there is always something to remove, even for an empty line.
    p.removeLast();
    return p;
}

} // namespace

// Ensures a closing separator because arquivoConversor simply appends to the folder. An empty
// folder stays empty, which makes the path relative instead of starting at the root.
void TzovNFeConvDic::SetDiretorioTemplates(const QString &aPasta)
{
    fDiretorioTemplates = aPasta;
    if (!aPasta.isEmpty() && !aPasta.endsWith(QLatin1Char('/')) && !aPasta.endsWith(QLatin1Char('\\')))
        fDiretorioTemplates += QLatin1Char('/');
}

QString TzovNFeConvDic::arquivoConversor(const QString &aNome) const
{
    return TzovVerUdidu::ExpandPath(fDiretorioTemplates + QStringLiteral("Conversor/") + aNome);
}

void TzovNFeConvDic::carregarDicionario(const QString &aMarcador)
{
    // Cleared first, so an empty marker, or a dictionary that fails to load, leaves no entries
    // from the previous block behind.
    fDicCampo.clear();
    if (aMarcador.isEmpty())
        return;
    const QString nome = aMarcador == QLatin1String("C|")   ? QStringLiteral("dicCabecalho.txt")
                         : aMarcador == QLatin1String("D|") ? QStringLiteral("dicDetalhe.txt")
                                                            : QStringLiteral("dicRodape.txt");
    const QString arquivo = arquivoConversor(nome);
    // A missing file and an empty one end in the same error.
    const QString texto = QFileInfo(arquivo).isFile() ? TzovVerUdidu::LoadFromFile(arquivo) : QString();
    if (texto.isEmpty())
        throw EzovNFeCheckTXT::CreateFmt(QStringLiteral("Não foi possível carregar o dicionário para o layout %s"),
                                         {aMarcador}, fDiretorioLogErro);
    fDicCampo = texto.split(QLatin1Char('\n'));
    for (QString &l : fDicCampo) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
}

// Pairs values and names by position; Converter has already checked that both lines hold the same
// number of "|".
void TzovNFeConvDic::escreverValores(const QString &aLinha, const QStringList &aNomes)
{
    const QStringList valores = cdicPartes(aLinha);
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const QString nome = aNomes.value(i);
        QString valor = valores.at(i);
        // These placeholders take what the object holds at that moment: values read earlier in the
        // note, or those set by GeraNFs_Random.
        if (valor == QLatin1String("%CNPJ"))
            valor = fCNPJ;
        else if (valor == QLatin1String("%UF"))
            valor = fUF;
        else if (valor == QLatin1String("%nNF"))
            valor = fNRNota;
        // Must precede the general "*" case, which would also match this name. Five asterisks
        // stand for the key and version, which Converter fills in last.
        if (nome == QLatin1String("infNFe Id*")) {
            fSxml += QStringLiteral("<infNFe Id=***** >");
        } else if (nome.endsWith(QLatin1Char('*'))) {
            // A name ending in "*" opens a tag with an attribute: "det nItem*" with value 1 gives
            // <det nItem="1">.
            fSxml += QStringLiteral("<%1=\"%2\">").arg(nome.chopped(1), valor);
        } else if (nome == QLatin1String("cDV")) {
            fSxml += QStringLiteral("<cDV>***</cDV>");
        } else if (nome == QLatin1String("??") || nome == QLatin1String("/??")) {
            fSxml += QStringLiteral("<%1>").arg(valor);
        } else {
            // A value equal to its name opens a group and one starting with "/" closes it: "ide"
            // gives <ide>, "/ide" gives </ide>. Otherwise an empty value writes no tag at all.
            if (valor == nome || valor.startsWith(QLatin1Char('/')))
                fSxml += QStringLiteral("<%1>").arg(valor);
            else if (!valor.isEmpty())
                fSxml += QStringLiteral("<%1>%2</%1>").arg(nome, valor);
            // State and CNPJ are kept only until "dest" appears; otherwise the recipient's CNPJ
            // would replace the issuer's in the access key.
            if ((nome == QLatin1String("cUF") || nome == QLatin1String("CNPJ")) && fFlagEmit)
                (nome == QLatin1String("cUF") ? fUF : fCNPJ) = valor;
            else if (nome == QLatin1String("mod"))
                fModelo = valor;
            else if (nome == QLatin1String("serie"))
                fSerie = valor;
            else if (nome == QLatin1String("cNF"))
                fCodigo = valor;
            else if (nome == QLatin1String("nNF"))
                fNRNota = valor;
            else if (nome == QLatin1String("dEmi"))
                fDtEmissao = valor;
            if (nome == QLatin1String("dest"))
                fFlagEmit = false;
        }
    }
}

QString TzovNFeConvDic::Converter(bool aFlagEmit, const QString &Versao)
{
    Q_UNUSED(aFlagEmit);
    // A missing file becomes an empty text, which splits into one empty line and so ends in the
    // "iniciar Linha" error below.
    const QString texto = QFileInfo(fArquivo).isFile() ? TzovVerUdidu::LoadFromFile(fArquivo) : QString();
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString &l : linhas) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    // The final line break leaves an empty last item; kept, it would be read as a blank separator
    // line.
    if (!texto.isEmpty() && texto.endsWith(QLatin1Char('\n')))
        linhas.removeLast();
    fSxml.clear();
    fFlagEmit = true;
    fDicCampo.clear();
    QString anterior;
    bool primeiro = true;
    qsizetype contador = 0;
    for (const QString &linha : linhas) {
        const QString marca = linha.left(2);
        if (marca == QLatin1String("C|") || marca == QLatin1String("D|") || marca == QLatin1String("R|")
            || linha.isEmpty()) {
            // A blank line counts as a marker too: it ends the block and unloads the dictionary,
            // so a data line straight after it is refused.
            const QString atual = linha.isEmpty() ? QString() : marca;
            if (primeiro && atual.isEmpty())
                throw EzovNFeCheckTXT(QStringLiteral("Não é permitido iniciar Linha sem Caracter válido."),
                                      fDiretorioLogErro);
            if (primeiro && atual != QLatin1String("C|"))
                throw EzovNFeCheckTXT(QStringLiteral("O Arquivo deve ser iniciado com cabecalho - C."),
                                      fDiretorioLogErro);
            if (anterior == QLatin1String("C|") && atual != QLatin1String("D|"))
                throw EzovNFeCheckTXT(QStringLiteral("O Cabecalho deve possuir pelo menos um registro de detalhe - D."),
                                      fDiretorioLogErro);
            if (anterior == QLatin1String("D|") && atual != QLatin1String("R|") && atual != QLatin1String("D|"))
                throw EzovNFeCheckTXT::CreateFmt(
                    QStringLiteral("A NF: %s não foi finalizada com o registro de Rodape - R"), {fNRNota},
                    fDiretorioLogErro);
            primeiro = false;
            anterior = atual;
            carregarDicionario(atual);
            // Entry 0 of the dictionary is passed over; the first line after the marker is matched
            // to entry 1.
            contador = 1;
            continue;
        }
        // The ICMS line picks its own entry: with the counter at 10, the first ICMS entry,
        // "ICMS20" has position 2 and moves it to 12.
        const qsizetype situacao = cdicSituacoes().indexOf(linha.left(6));
        if (situacao >= 0)
            contador += situacao;
        if (fDicCampo.isEmpty())
            throw EzovNFeCheckTXT(
                QStringLiteral("Arquivo TXT inválido. Não foi possível identificar início de Bloco (C/D/R)."),
                fDiretorioLogErro);
        if (contador >= fDicCampo.size())
            throw EzovNFeCheckTXT::CreateFmt(QStringLiteral("List index out of bounds (%d)"), {contador},
                                             fDiretorioLogErro);
        const QString &dic = fDicCampo.at(contador);
        const int nValores = int(linha.count(QLatin1Char('|')));
        const int nNomes = int(dic.count(QLatin1Char('|')));
        // The counts must agree because pairing is purely by position; one missing "|" would shift
        // every later value under the wrong name.
        if (nValores != nNomes)
            throw EzovNFeCheckTXT(QStringLiteral("%1\rPossui %2.\rQuando deveria ter: %3")
                                      .arg(linha, QString::number(nValores), QString::number(nNomes)),
                                  fDiretorioLogErro);
        escreverValores(linha, cdicPartes(dic));
        // The entries of the other ICMS situations are jumped over. With the first PIS entry at 20
        // the counter becomes 20 here and 21 after the increment, which is the entry for the next
        // line.
        if (situacao >= 0) {
            qsizetype pis = -1;
            for (qsizetype k = 0; k < fDicCampo.size() && pis < 0; ++k) {
                if (fDicCampo.at(k).startsWith(QLatin1String("PIS")))
                    pis = k;
            }
            if (pis < 0)
                throw EzovNFeCheckTXT::CreateFmt(QStringLiteral("List index out of bounds (%d)"), {pis},
                                                 fDiretorioLogErro);
            contador = pis;
        }
        ++contador;
    }
    // Normal emission: the block text names no emission type.
    const QString chave = MontarChaveNFe(fDtEmissao, fUF, fCNPJ, fModelo, fSerie, fNRNota, QStringLiteral("1"), fCodigo,
                                         fDiretorioLogErro);
    QString r = fSxml;
    // The five asterisks must be replaced before the three, since "***" would also match inside
    // "*****".
    r.replace(QStringLiteral("*****"), QStringLiteral("\"NFe%1\" versao=\"%2\"").arg(chave, Versao));
    // The key's last digit is its check digit: a key ending in 7 gives <cDV>7</cDV>.
    r.replace(QStringLiteral("***"), chave.right(1));
    return r;
}

QString TzovNFeConvDic::GeraNFs_Random(int Qtde, const QString &UF, const QString &CNPJ, const QString &Versao)
{
    if (Qtde <= 0)
        throw EzovNFeCheckTXT(QStringLiteral("Quantidade de Nfs Inválido "), fDiretorioLogErro);
    bool ok = false;
    // The state is expected as its numeric code, not its letters: " 35 " becomes "35", while "SP"
    // is refused.
    const int uf = UF.trimmed().toInt(&ok);
    if (!ok)
        throw EzovNFeCheckTXT(QStringLiteral("Valor para UF inválido. "), fDiretorioLogErro);
    fUF = QString::number(uf);
    if (CNPJ.size() != 14)
        throw EzovNFeCheckTXT(QStringLiteral("CNPJ deve conter 14 dígitos. "), fDiretorioLogErro);
    fCNPJ = CNPJ;
    const QString modelo = arquivoConversor(QStringLiteral("template.txt"));
    if (!QFileInfo(modelo).isFile())
        throw EzovTemplateNotFoundException::CreateFmt(
            QStringLiteral("Arquivo de template do conversor não encontrado: %s"), {modelo}, fDiretorioLogErro);
    QString r;
    for (int i = 0; i < Qtde; ++i) {
        fNRNota = QString::number(QRandomGenerator::global()->bounded(9999999));
        fArquivo = modelo;
        // Converter overwrites these fields with whatever the template's lines carry, hence the
        // copies taken before each call.
        const QString uf0 = fUF, cnpj0 = fCNPJ, numero = fNRNota;
        // Each call starts with an empty fSxml, so the notes are simply joined one after another,
        // with no separator or enclosing element.
        r += Converter(false, Versao);
        // The placeholders of the next note take the generator's values, not the template's.
        fUF = uf0;
        fCNPJ = cnpj0;
        fNRNota = numero;
    }
    return r;
}

} // namespace nfe
