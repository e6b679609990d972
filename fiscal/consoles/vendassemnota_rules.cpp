/*
 * Keeps an in-memory list of the sales whose note is pending and issues the note of the row the
 * list stands on. Carrega fills the dataset from the pending-note module; EmiteAtual takes the
 * sale from the current row, has its note issued and fills the list again whatever the answer. The
 * dataset's cursor is the state they share with the screen, so whoever moves it chooses the sale
 * to be issued.
 */
#include <fiscal/consoles/vendassemnota_rules.h>

#include <fiscal/notas/notavendapendente.h>

TVendasSemNotaRules::TVendasSemNotaRules(FbDatabase &db, dodedadorezevSoap *nuvem)
    : m_db(db), m_nuvem(nuvem), m_lista(std::make_unique<TClientDataSet>())
{
    m_lista->setObjectName(QStringLiteral("CDSLista"));
    m_lista->AddField(QStringLiteral("MOV_COD"), ftInteger)->SetDisplayLabel(QStringLiteral("Venda"));
    m_lista->AddField(QStringLiteral("MOV_DTE"), ftDate)->SetDisplayLabel(QStringLiteral("Data"));
    m_lista->AddField(QStringLiteral("CLIENTE"), ftString, 60)->SetDisplayLabel(QStringLiteral("Cliente"));
    TField *total = m_lista->AddField(QStringLiteral("MOV_TOT"), ftCurrency);
    total->SetDisplayLabel(QStringLiteral("Total"));
    total->SetDisplayFormat(QStringLiteral(",0.00"));
    m_lista->AddField(QStringLiteral("DOF_MOD"), ftString, 2)->SetDisplayLabel(QStringLiteral("Mod"));
    m_lista->AddField(QStringLiteral("NVP_DOF"), ftInteger)->SetVisible(false);
    m_lista->CreateDataSet();
    // The rows are only copies for display and are never applied back from here, so no change log
    // is needed.
    m_lista->SetLogChanges(false);
}

TVendasSemNotaRules::~TVendasSemNotaRules() = default;

void TVendasSemNotaRules::Carrega()
{
    // Taken before EmptyDataSet, which loses the current row; null means there was no sale to
    // return to.
    const QVariant atual = m_lista->IsEmpty() ? QVariant() : m_lista->FieldByName(QStringLiteral("MOV_COD"))->Value();
    m_lista->EmptyDataSet();
    for (const VendaSemNota &v : NotaVendaPendente::Lista(m_db)) {
        m_lista->Append();
        m_lista->FieldByName(QStringLiteral("MOV_COD"))->SetAsInteger(v.movimento);
        m_lista->FieldByName(QStringLiteral("MOV_DTE"))->SetAsDate(v.data);
        m_lista->FieldByName(QStringLiteral("CLIENTE"))->SetAsString(v.cliente);
        m_lista->FieldByName(QStringLiteral("MOV_TOT"))->SetAsCurrency(v.total);
        m_lista->FieldByName(QStringLiteral("DOF_MOD"))->SetAsString(v.modelo);
        m_lista->FieldByName(QStringLiteral("NVP_DOF"))->SetAsInteger(v.docFiscal);
        m_lista->Post();
    }
    // If sale 120 was current and has just been issued, Locate no longer finds it and the cursor
    // goes to the first row.
    if (atual.isNull() || !m_lista->Locate(QStringLiteral("MOV_COD"), atual))
        m_lista->First();
}

Result<QString> TVendasSemNotaRules::EmiteAtual()
{
    if (m_lista->IsEmpty())
        return Failure(QString());
    // Copied out before the issue, because Carrega rebuilds the rows afterwards.
    const int movimento = m_lista->FieldByName(QStringLiteral("MOV_COD"))->AsInteger();
    Result<QString> nota = NotaVendaPendente::Emite(m_db, movimento, m_nuvem);
    if (nota.ok())
        m_emitidas << nota.value();
    Carrega();
    return nota;
}
