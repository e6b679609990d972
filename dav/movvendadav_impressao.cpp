// "F9-Imprime" of the DAV editor: the fiscal printer's managerial report, the template files
// and the stored documents of kind 80.
#include <dav/movvendadav.h>

#include <core/dm.h>
#include <core/dm_rules.h>
#include <core/fbdatabase.h>
#include <core/inifile.h>
#include <core/messages.h>
#include <core/screenhelpers.h>
#include <core/sistema.h>
#include <dav/davimpressao_rules.h>
#include <fiscal/ecf/dm_ecf.h>
#include <fiscal/ecf/impressaopaf.h>
#include <framework/formzelto_rules.h>
#include <framework/impressao.h>
#include <framework/impressaodocumento.h>
#include <platform/ecf/pdvecf.h>
#include <sale/servicosvenda.h>
#include <widgets/screenwidgets.h>

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

// The header list shows the current DAV only while it prints; the filter and the record come back.
class FiltroDavAtual {
public:
    // The old filter text and its on/off flag are copied in the initialiser list, before the body
    // overwrites both; the destructor depends on these copies. The dataset is held by reference,
    // so it must outlive this object.
    explicit FiltroDavAtual(TClientDataSet &cab) : m_cab(cab), m_filtro(cab.Filter()), m_filtrado(cab.Filtered())
    {
        m_cod = cab.FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
        // A current DAV_COD of 57 gives the filter " DAV_COD = 57", which leaves one header for
        // the report to walk through.
        cab.SetFilter(QStringLiteral(" DAV_COD = ") + QString::number(m_cod));
        cab.SetFiltered(true);
    }
    ~FiltroDavAtual()
    {
        // An exception leaving a destructor would end the program, so a failed restore is written
        // to the log and the screen carries on with the list as it is.
        try {
            m_cab.SetFilter(m_filtro);
            m_cab.SetFiltered(m_filtrado);
            // The search by code comes after the filter is back, because putting the filter back
            // can move the cursor and the record has to be found among the rows then visible.
            m_cab.Locate(QStringLiteral("DAV_COD"), m_cod);
        } catch (...) {
            qWarning().noquote() << "DAV: a lista não voltou ao DAV" << m_cod << "após a impressão:" << errorText();
        }
    }

private:
    TClientDataSet &m_cab;
    QString m_filtro;
    bool m_filtrado;
    int m_cod = 0;
};

} // namespace

// Picks the print route from the PRS_IDAV setting; a closed or empty list does nothing. The catch
// turns errors of the direct routes 2, 3 and 4 into a message box, while the menu entries of route
// 1 are slots of their own and catch for themselves.
void TFrmMovVendaDAV::BtnImprimeClick()
{
    if (!CDSCadastro->Active() || CDSCadastro->IsEmpty())
        return;
    try {
        switch (m_regras->Config().idav) {
        case 1: {
            // The printer has to be present, active and idle before the menu is offered, so the
            // operator isn't asked to choose a report that can't start.
            TPdvECF *ecf = m_dm.ECF();
            if (!ecf || !ecf->Ativo() || ecf->Estado() != TPdvECFEstado::estLivre) {
                Messages::information(QStringLiteral("Impressora ECF não disponível!"));
                return;
            }
            ExibePopupMenu(PMNImprime, BtnImprime, 0, false);
            return;
        }
        case 2: return ImprimeModeloDav(QStringLiteral("DAV"));
        case 3: return ImprimeModeloDav(QStringLiteral("DAV1"));
        case 4: return ImprimeDocumentoDav();
        default: return;
        }
    } catch (...) {
        Messages::caughtError();
    }
}

void TFrmMovVendaDAV::MenuImprimeDevolucaoClick()
{
    try {
        ImprimeDAVGerencial(true);
    } catch (...) {
        Messages::caughtError();
    }
}

void TFrmMovVendaDAV::MenuImprimeDavClick()
{
    try {
        ImprimeDAVGerencial(false);
    } catch (...) {
        Messages::caughtError();
    }
}

// Prints in this order: refusals and questions first, then input is blocked, then the text lines
// are built and handed to the printer. The questions can't move below BloqueiaEntradaUsuario,
// since the operator could not answer them there.
void TFrmMovVendaDAV::ImprimeDAVGerencial(bool devolucao)
{
    if (devolucao && (!CDSDevolucao->Active() || CDSDevolucao->IsEmpty())) {
        Messages::information(QStringLiteral("Documento auxiliar de venda DAV não possui devoluções!"));
        return;
    }
    TPdvECF *ecf = m_dm.ECF();
    if (!ecf)
        PDV_SERVICO_AUSENTE("impressora fiscal");
    const Propriedades prop(m_dm.QryPropriedade());
    const bool umaVez = prop.texto(QStringLiteral("PRS_PRDV")).trimmed() == QLatin1String("N");
    // The mark as the database has it: another till may have printed the DAV meanwhile.
    const int davCov = DavImpressaoRules::CooImpresso(m_dm.Conexao(),
                                                      CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger());
    // Answering no to the question takes the same way out as a DAV already printed: the box below
    // and a return, with nothing sent to the printer.
    switch (DavImpressaoRules::PermissaoImpressao(prop.texto(QStringLiteral("PRS_PRDV")), davCov)) {
    case DavImpressaoRules::Permissao::Imprime: break;
    case DavImpressaoRules::Permissao::Pergunta:
        if (Messages::confirm(
                QStringLiteral("Após a impressão do dav não é permitido alterar nem reimprimir, deseja continuar?")))
            break;
        [[fallthrough]];
    case DavImpressaoRules::Permissao::JaImpresso:
        Messages::information(QStringLiteral("Dav já impresso, não é permitido reimprimir o dav, favor verificar!"));
        return;
    }

    BloqueiaEntradaUsuario(true);
    PagPrincipal->setCurrentWidget(TabPesquisa);
    // The code is copied before printing because the guard below reads the list again, after which
    // the current record may be another one.
    const int davCod = CDSCadastro->FieldByName(QStringLiteral("DAV_COD"))->AsInteger();
    // Input comes back and the list is read again on every way out.
    const auto volta = qScopeGuard([this, davCod] {
        BloqueiaEntradaUsuario(false);
        BtnConsultaClick();
        CDSCadastro->Locate(QStringLiteral("DAV_COD"), davCod);
    });
    EcfStation *estacao = m_servicos.estacao();
    // Without a station object the path is worked out from the system settings. The same path
    // serves the command interval here and the report index further down.
    const QString ini = estacao ? estacao->iniEstacao() : EcfStation::caminhoIniEstacao(m_dm.Sistema());
    // The interval is set just for a station whose pImpECF is 9; 5 is used when the ini file has
    // no such key.
    if (estacao && estacao->pImpECF() == 9)
        ecf->SetIntervaloAposComando(
            TIniFile(ini).ReadInteger(QStringLiteral("Propriedade Sistema"), QStringLiteral("EdtIntervalo_Text"), 5));

    LayoutDavGerencial layout;
    layout.tipo = DBCTipo->currentText();
    layout.mascaraQuantidade = DavImpressaoRules::MascaraQuantidade(m_regras->Config().cdq);
    layout.mascaraProduto = GetMascaraProduto(prop);
    const int copias = prop.inteiro(QStringLiteral("PRS_NVD"));
    // PRS_NVD of 2 sets the several-copies layout, 1 or 0 leaves it off; the number itself goes on
    // to ImprimeGerencial unchanged.
    layout.variasVias = copias > 1;
    {
        // The quantity of the sale lines, as the editor's total shows it.
        const bool filtrado = CDSItens->Filtered();
        // The page filter may be showing the cancelled lines, so it is lifted while adding up.
        // Lines of 2 and 3 in situation 'S' plus 1 in 'C' give 5. Controls are off so the grid
        // doesn't follow the loop.
        CDSItens->DisableControls();
        CDSItens->SetFiltered(false);
        Currency quantidade;
        for (CDSItens->First(); !CDSItens->Eof(); CDSItens->Next())
            if (CDSItens->FieldByName(QStringLiteral("DAI_SIT"))->AsString().trimmed() == QLatin1String("S"))
                quantidade += Currency::fromVariant(CDSItens->FieldByName(QStringLiteral("DAI_QTD"))->Value());
        CDSItens->SetFiltered(filtrado);
        CDSItens->First();
        CDSItens->EnableControls();
        layout.quantidade = quantidade;
    }
    const QStringList linhas = DavImpressaoRules::Linhas(*CDSCadastro, *CDSItens, *CDSDevolucao, layout, devolucao);
    const int indice = TImpressao::IndiceGerencial(ini);
    const UsuarioAtual usuario{m_dm.pUsuarioZelto, m_dm.pUsuariogerente, m_dm.pUsuarioSupervisor};
    // The daily stock step is passed as a callback that receives its date and time from
    // ImprimeGerencial. It holds usuario by reference, so it must not be kept after this call
    // ends.
    const Result<> impresso = DavImpressaoRules::ImprimeGerencial(
        m_dm.Conexao(), *ecf, indice, davCod, linhas, copias,
        [this, &usuario](const QDateTime &dataHora) {
            DmRules(m_dm.Conexao(), m_dm.QryPropriedade(), usuario)
                .MontaEstoqueDiario(dataHora, [this](const QDateTime &d) { m_servicos.abreEstoqueDiario(d); });
        },
        umaVez);
    if (!impresso)
        Messages::information(impresso.message());
}

// A template file already in the data folder wins, and the report store is read only when the file
// is missing. A template changed in the store therefore doesn't reach a station that still has its
// file.
void TFrmMovVendaDAV::ImprimeModeloDav(const QString &nome)
{
    const QString pasta = m_dm.Sistema().GetPathDataSistema();
    const QString arquivo = pasta + nome + QStringLiteral(".rtm");
    if (!QFile::exists(arquivo)) {
        // The shop's template kept in the report store, written once to the data folder.
        FbStatement st(m_dm.Conexao().readTransaction(),
                       QStringLiteral("select TEMPLATE from RB_ITEM where UPPER(NAME) = :NOME and FOLDER_ID >= 0"));
        st.setParam(QStringLiteral("NOME"), nome.toUpper());
        st.execute();
        // No row gives an empty array, and then no file is created.
        const QByteArray modelo = st.next() ? st.value(0).toByteArray() : QByteArray();
        st.close();
        if (!modelo.isEmpty()) {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) || f.write(modelo) != modelo.size())
                qWarning().noquote() << "DAV: o modelo" << arquivo << "não foi gravado:" << f.errorString();
        }
    }
    // This second test covers both a store without the template and a file that could not be
    // created.
    if (!QFile::exists(arquivo)) {
        Messages::error(QStringLiteral("Arquivo \"%1.rtm\" não encontrado no diretório: ").arg(nome) + pasta);
        return;
    }
    // The filter object needs a name: an unnamed temporary would be destroyed at once and the
    // report would see the whole list. It lasts to the end of the function, past the print call.
    const FiltroDavAtual filtro(*CDSCadastro);
    TConfiguraImpressao job;
    job.fCDSItens = CDSCadastro;
    job.fCDSSubItens = CDSItens;
    MostraModeloArquivo(arquivo, 80, job, QStringLiteral("DAV"));
}

// Hands the header list and its lines to the stored-document printing, with the same one-DAV
// filter held until the call returns.
void TFrmMovVendaDAV::ImprimeDocumentoDav()
{
    const FiltroDavAtual filtro(*CDSCadastro);
    TConfiguraImpressao job;
    job.fCDSItens = CDSCadastro;
    job.fCDSSubItens = CDSItens;
    ImpressaoDocumento::Imprime(this, QStringLiteral("80"), job);
}
