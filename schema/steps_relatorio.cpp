// Steps of the report explorer and data dictionary tables (rb_folder, rb_item,
// rb_table, rb_field, rb_join) and of the templates stored in rb_item.
#include <schema/steplibrary.h>

#include <core/fbdatabase.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>

namespace Schema {

namespace {

// 4 August 2014, 17:10:10, as a day count from 30 December 1899.
constexpr double kModificado = 41855.7154;

// Reports through found whether the file could be opened, so a missing file and one that exists
// but cannot be read look the same to the caller. An existing empty file counts as found and gives
// empty bytes, which is why callers must test found and not the size of the result. The pointer is
// written without a check and must not be null.
QByteArray readTemplate(StepContext &ctx, const QString &fileName, bool *found)
{
    // filePath joins the name to the program folder, and an absolute name would be used as it is,
    // ignoring the folder.
    QFile file(QDir(ctx.programFolder()).filePath(fileName));
    *found = file.exists() && file.open(QIODevice::ReadOnly);
    return *found ? file.readAll() : QByteArray();
}

// Adds one row to RB_ITEM without looking for an existing one. The primary key is folder, type,
// name and modified, and this function writes the same folder, type and modified value each time.
// A second insert of the same name therefore breaks the key while the first row is still there, so
// callers that may meet an existing item have to check first.
void insertTemplate(StepContext &ctx, const QString &name, const QByteArray &bytes)
{
    QVariant itemId;
    {
        // RDB$DATABASE holds a single row, so the select calls Gen_ID once and draws one number.
        // Generators stand outside transaction control: a rollback does not give the number back,
        // and gaps in ITEM_ID are normal.
        FbStatement gen(ctx.transaction(), QStringLiteral("select Gen_ID(ITEM_ID_GEN,1) from RDB$DataBase"));
        gen.execute();
        if (gen.next())
            itemId = gen.value(0);
        gen.close();
    }
    // Where the set_item_id trigger of step 1100501 is active, it assigns ITEM_ID again before the
    // row is stored. With the generator at 1, the select above draws 2, the trigger draws 3 and
    // the row carries 3, so do not use itemId afterwards to find the row.
    FbStatement st(ctx.transaction(), QStringLiteral(
        "Insert into RB_ITEM (ITEM_ID, FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, DELETED, TEMPLATE) "
        "values (:ITEM_ID, 0, :NAME, 210, 1, :MODIFIED, null, :TEMPLATE)"));
    st.setParam(QStringLiteral("ITEM_ID"), itemId);
    st.setParam(QStringLiteral("NAME"), name);
    // A fixed value and not the current time, so the row is the same on each database whatever day
    // the step runs. It is also part of the primary key.
    st.setParam(QStringLiteral("MODIFIED"), kModificado);
    st.setParam(QStringLiteral("TEMPLATE"), bytes);
    st.execute();
}

// Stores the file's whole content as a new top-level report; nothing without the file.
StepWork insertOnly(const QString &name, const QString &fileName)
{
    // The names are captured by value because the work runs later, when the arguments of
    // insertOnly are gone. The context comes in at run time and must not be kept.
    return [name, fileName](StepContext &ctx) {
        bool found = false;
        const QByteArray bytes = readTemplate(ctx, fileName, &found);
        if (found)
            insertTemplate(ctx, name, bytes);
    };
}

// Replaces the template of every item of that name, in any folder; inserts when none.
StepWork replaceOrInsert(const QString &name, const QString &fileName)
{
    // The file is read before the table is touched, so without a file the stored template stays as
    // it was. An empty file is still a file: it would replace the template with empty content.
    return [name, fileName](StepContext &ctx) {
        bool found = false;
        const QByteArray bytes = readTemplate(ctx, fileName, &found);
        if (!found)
            return;
        bool exists = false;
        {
            // Looks by name alone, in the same way as the update below. If the two conditions
            // differed, an item could be seen here and then missed by the update, leaving neither
            // a new row nor a new template.
            FbStatement st(ctx.transaction(), QStringLiteral("select first 1 1 from RB_ITEM where NAME = :NAME"));
            st.setParam(QStringLiteral("NAME"), name);
            st.execute();
            exists = st.next();
            st.close();
        }
        if (!exists) {
            insertTemplate(ctx, name, bytes);
            return;
        }
        // Changes TEMPLATE and nothing else: ITEM_ID, folder and MODIFIED keep their values, so
        // the primary key cannot clash even when several items share the name.
        FbStatement up(ctx.transaction(), QStringLiteral("UPDATE RB_ITEM set TEMPLATE = :TEMPLATE  where NAME = :NAME "));
        up.setParam(QStringLiteral("TEMPLATE"), bytes);
        up.setParam(QStringLiteral("NAME"), name);
        up.execute();
    };
}

// The gift card's two documents as the program ships them: the history list on a sheet and the
// credit receipt on a roll, both previewed first. The shop may change or replace them.
const char *const kModeloHistoricoCartaoPresente = R"(pagina colunas=96 largura=180 margem=15
banda Cabecalho
texto c n : {RAZAO_FILIAL}
texto c n : {TITULO_RELATORIO}
linha
par n : Movimentos | Valor
linha
detalhe Documento
par : {MOV_DTA}  Período {MOV_PER}  Lançamento {MOV_MCX}  Filial {FIL_APE} | {MOV_VLR}
texto : {MOV_DES}
fim
linha
detalhe DocumentoTotais
par n : Saldo do cartão presente | {SALDO}
fim
fim
)";

// Each banda, se and detalhe line is closed by its own fim, while linha, texto, par and espaco
// take none; adding or removing a block means moving its fim too. The card and cheque sections
// both go over DocumentoItens, and the inner se on VALOR_CARTAO or VALOR_CHEQUE tells their rows
// apart.
const char *const kModeloReciboCartaoPresente = R"(pagina colunas=48
banda Cabecalho
texto c n : {RAZAO_FILIAL}
se INFORMACAO_CPF_CNPJ_FILIAL
texto c : CNPJ: {INFORMACAO_CPF_CNPJ_FILIAL}
fim
linha
texto c n : CARTÃO PRESENTE
linha
detalhe Documento
par : Cartão presente | {CARTAO_PRESENTE}
par : Valor da recarga | {VALOR_RECARGA}
par n : Saldo do cartão | {SALDO_CARTAO}
linha
texto n : PAGAMENTO
par : Caixa {DATA_CAIXA}  Período {PERIODO_CAIXA} | Lançamento {LANCAMENTO_CAIXA}
se DINHEIRO
par : Dinheiro | {DINHEIRO}
fim
se CHEQUE
par : Cheque | {CHEQUE}
fim
se CARTAO
par : Cartão | {CARTAO}
fim
se CREDIARIO
par : Crediário | {CREDIARIO}
fim
se CREDSHOP
par : Cred Shop | {CREDSHOP}
fim
se FOLHA
par : Folha | {FOLHA}
fim
se BOLETO
par : Boleto | {BOLETO}
fim
se DEPOSITO
par : Depósito {CONTA_NOME} | {DEPOSITO}
fim
se PIX
par : Pix {CONTA_PIX_NOME} | {PIX}
fim
par n : TOTAL | {VALOR}
se CARTAO
linha
texto n : CARTÃO
detalhe DocumentoItens
se VALOR_CARTAO
par : {REDE} {BANDEIRA} {PARCELAS}x | {VALOR_CARTAO}
fim
fim
fim
se CHEQUE
linha
texto n : CHEQUES
detalhe DocumentoItens
se VALOR_CHEQUE
par : {VENCIMENTO} {BANCO} {AGENCIA} {CONTA} {NUMERO} | {VALOR_CHEQUE}
fim
fim
fim
detalhe DocumentoSubItens 1
linha
texto n : A RECEBER
fim
detalhe DocumentoSubItens
par : {TIPO} {PARCELA}/{TOTAL_PARCELAS} {VENCIMENTO} | {VALOR_PARCELA}
texto : {CLIENTE_RAZAO}
fim
fim
linha
espaco
espaco
espaco
texto c : {RAZAO_FILIAL}
fim
)";

// The correction letter as the program ships it until the shop registers its own: the
// processed event's fields the letters' screen reads into its dataset.
const char *const kModeloCartaCorrecao = R"(pagina colunas=96 largura=180 margem=15
banda Cabecalho
texto c n : CARTA DE CORREÇÃO ELETRÔNICA
linha
detalhe Documento
par : Chave de acesso | {infEvento_chNFe1}
par : CNPJ do emitente | {CNPJ}
par : Órgão | {infEvento_cOrgao1}
par : Data do evento | {dhEvento}
par : Sequência do evento | {infEvento_nSeqEvento1}
par : Protocolo | {nProt}
par : Registro | {dhRegEvento}
par : Situação | {cStat} {xMotivo}
linha
texto n : Correção
texto : {xCorrecao}
linha
texto n : Condições de uso
texto : {xCondUso}
fim
fim
)";

// One document kind with the document it ships with. The lists below fill it by position, so the
// order of the fields matters. It holds bare pointers and copies no text, which works because the
// values are literals and constants that last as long as the program.
struct DocumentoPadrao {
    // Goes to DOT_COD and DOC_DOT and into the template's name, padded to three digits.
    int tipo;
    // Stored in DOT_TIP, a single character column, so one letter.
    const char *kind;
    const char *nomeTipo;
    // Null is stored as SQL NULL, which is different from an empty text.
    const char *agrupaItens;  // DOT_SGI
    const char *nome;
    // Copied up to the terminating zero, byte for byte and without conversion, into RB_ITEM.
    const char *modelo;
};

// A kind the database lacks gets its row; a kind without documents gets one with the shipped
// template. What the shop registered stays as it is.
void insereDocumentos(StepContext &ctx, const QList<DocumentoPadrao> &documentos);

// Needs DOCUMENTOTIPO and DOCUMENTO, which step 2501555 creates where they are lacking. The order
// of the entries decides the document numbers: with DOCUMENTO empty, kind 46 gets document 1 and
// kind 47 document 2.
void insereDocumentosCartaoPresente(StepContext &ctx)
{
    insereDocumentos(ctx, {
                              {46, "T", "SALDO DO CARTÃO PRESENTE", nullptr, "Saldo do cartão presente",
                               kModeloHistoricoCartaoPresente},
                              {47, "S", "RECARGA DE CARTÃO PRESENTE", " order by 1",
                               "Recibo de recarga de cartão presente", kModeloReciboCartaoPresente},
                          });
}

void insereDocumentoCartaCorrecao(StepContext &ctx)
{
    insereDocumentos(ctx, {{83, "T", "CARTA DE CORREÇÃO ELETRÔNICA", nullptr, "Carta de correção eletrônica",
                            kModeloCartaCorrecao}});
}

// Goes from kind to document to template, checking each before inserting it, so running it again
// adds nothing. The order follows the data: FK_DOC_DOT wants the kind before the document, and the
// template's name needs the document's number.
void insereDocumentos(StepContext &ctx, const QList<DocumentoPadrao> &documentos)
{
    FbTransaction &tr = ctx.transaction();
    // Works for a query with one positional parameter and tells whether it returns a row. The
    // statement is closed before returning, so no cursor stays open while the loop inserts.
    const auto existe = [&tr](const QString &sql, const QVariant &valor) {
        FbStatement st(tr, sql);
        st.setParam(0, valor);
        st.execute();
        const bool achou = st.next();
        st.close();
        return achou;
    };
    for (const DocumentoPadrao &d : documentos) {
        if (!existe(QStringLiteral("select first 1 1 from DOCUMENTOTIPO where DOT_COD = ?"), d.tipo)) {
            FbStatement st(tr, QStringLiteral("insert into DOCUMENTOTIPO (DOT_COD, DOT_NOM, DOT_TIP, DOT_SGI) "
                                              "values (?, ?, ?, ?)"));
            st.setParam(0, d.tipo);
            st.setParam(1, QString::fromUtf8(d.nomeTipo));
            st.setParam(2, QString::fromLatin1(d.kind));
            st.setParam(3, d.agrupaItens ? QVariant(QString::fromLatin1(d.agrupaItens)) : QVariant());
            st.execute();
        }
        // Any document of this kind is enough to skip the rest, whatever its name. The template is
        // then not looked at either, so a document without one stays that way.
        if (existe(QStringLiteral("select first 1 1 from DOCUMENTO where DOC_DOT = ?"), d.tipo))
            continue;
        int codigo = 1;
        {
            // On an empty table max is NULL and coalesce turns it into 0, giving 1; with 7 as the
            // highest code it gives 8. The query sits inside the loop because the document
            // inserted for the previous kind has to count.
            FbStatement st(tr, QStringLiteral("select coalesce(max(DOC_COD), 0) + 1 from DOCUMENTO"));
            st.execute();
            if (st.next())
                codigo = st.value(0).toInt();
            st.close();
        }
        FbStatement st(tr, QStringLiteral("insert into DOCUMENTO (DOC_COD, DOC_DOT, DOC_NOM, DOC_TII, DOC_NRC, DOC_AGR) "
                                          "values (?, ?, ?, 'V', 1, 'N')"));
        st.setParam(0, codigo);
        st.setParam(1, d.tipo);
        st.setParam(2, QString::fromUtf8(d.nome));
        st.execute();
        // The name ties the template to its document: kind 46 and document 1 give PDV046_001.
        // Three digits are a minimum width, so document 1000 gives PDV046_1000 and is not cut.
        const QString modelo = QStringLiteral("PDV%1_%2").arg(d.tipo, 3, 10, QLatin1Char('0')).arg(codigo, 3, 10,
                                                                                                   QLatin1Char('0'));
        // Since numbers come from the current maximum, the number of a deleted last document can
        // be handed out again while its template is still stored. The stored one is then kept, and
        // inserting over it could break the key of RB_ITEM.
        if (!existe(QStringLiteral("select first 1 1 from RB_ITEM where NAME = ?"), modelo))
            insertTemplate(ctx, modelo, QByteArray(d.modelo));
    }
}

} // namespace

// Registers the steps; the template and document functions are handed over as work to be called
// later with a StepContext, so nothing here reads a file or a table.
void addRelatorioSteps(StepBuilder &b)
{
    // Tables come before their indexes and triggers, and generators before the triggers that call
    // them. As gen_id adds before it returns, a generator set to 1 gives 2 to the first row. The
    // IDs carry a plain index and no unique constraint; the keys are the name with its parent for
    // folders, and folder, type, name and modified for items.
    b.step(QStringLiteral("1100501"))
        .guarded(QStringLiteral(R"(create table rb_folder (
            folder_id integer,
            name varchar(60) not null,
            parent_id integer not null,
            constraint pk_rb_folder primary key (name, parent_id)))"))
        .guarded(QStringLiteral("create index folder_id_idx on rb_folder (folder_id)"))
        .guarded(QStringLiteral("create index folder_parent_idx on rb_folder (parent_id)"))
        // The generators start at 1 only where this step creates them: an existing
        // dictionary keeps its numbering.
        .guardedGroup({QStringLiteral("create generator folder_id_gen"),
                       QStringLiteral("set generator folder_id_gen to 1")})
        .guarded(QStringLiteral(R"(create trigger set_folder_id for rb_folder active before insert position 0
as
begin
  new.folder_id = gen_id(folder_id_gen, 1);
end)"))
        .guarded(QStringLiteral(R"(create table rb_item (
            item_id integer,
            folder_id integer not null,
            name varchar(60) not null,
            item_size integer,
            item_type integer not null,
            modified double precision not null,
            deleted double precision,
            template blob sub_type 0 segment size 400,
            constraint pk_rb_item primary key (folder_id, item_type, name, modified)))"))
        .guarded(QStringLiteral("create index item_id_idx on rb_item (item_id)"))
        .guarded(QStringLiteral("create index item_folder_type_name_idx on rb_item (folder_id, item_type, name)"))
        .guardedGroup({QStringLiteral("create generator item_id_gen"),
                       QStringLiteral("set generator item_id_gen to 1")})
        .guarded(QStringLiteral(R"(create trigger set_item_id for rb_item active before insert position 0
as
begin
  new.item_id = gen_id(item_id_gen, 1);
end)"))
        .guarded(QStringLiteral(R"(create table rb_table (
            table_name varchar(60),
            table_alias varchar(60)))"))
        .guarded(QStringLiteral("create index rb_table_name_idx on rb_table (table_name)"))
        .guarded(QStringLiteral(R"(create table rb_field (
            table_name varchar(60) not null,
            field_name varchar(60) not null,
            field_alias varchar(60),
            datatype varchar(60),
            selectable char(1),
            searchable char(1),
            sortable char(1),
            autosearch char(1),
            mandatory char(1),
            constraint pk_rb_field primary key (table_name, field_name)))"))
        .guarded(QStringLiteral("create index rb_table_field_name_idx on rb_field (table_name, field_name)"))
        .guarded(QStringLiteral("create index rb_table_field_alias_idx on rb_field (table_name, field_alias)"))
        .guarded(QStringLiteral(R"(create table rb_join (
            table_name1 varchar(60) not null,
            table_name2 varchar(60) not null,
            join_type varchar(60),
            field_names1 varchar(255),
            operators varchar(60),
            field_names2 varchar(255),
            constraint pk_rb_join primary key (table_name1, table_name2)))"))
        .guarded(QStringLiteral("create index rb_table1_table2_idx on rb_join (table_name1, table_name2)"));
    // The shop's other programs read the dictionary through their own account; they get
    // the rights, not the right to hand them on.
    const QString account = shopAccount();
    // Without an account there is nobody to grant to, and the statement would end after "to",
    // which is not valid SQL. The call below names no step, so it must stay before the next b.step
    // to belong to 1100501, which creates the five tables.
    if (!account.isEmpty()) {
        QStringList grants;
        for (const char *table : {"rb_join", "rb_field", "rb_table", "rb_item", "rb_folder"})
            grants << QStringLiteral("grant all on %1 to %2").arg(QLatin1String(table), account);
        b.guardedGroup(grants);
    }

    const QString dav = QStringLiteral("DAV");
    const QString promissoria = QStringLiteral("NOTAPROMISSORIA");
    b.step(QStringLiteral("1401301")).work(QStringLiteral("templateDav"), insertOnly(dav, QStringLiteral("DAV.rtm")));
    b.step(QStringLiteral("1401403"))
        .work(QStringLiteral("templateDavReplace"), replaceOrInsert(dav, QStringLiteral("DAV.rtm")));
    // The three steps carry the same work. The first to run inserts the item if there is none; a
    // later one replaces the template with what the file holds at that time.
    for (const char *step : {"1401601", "1401604", "1401605"})
        b.step(QString::fromLatin1(step))
            .work(QStringLiteral("templateNotaPromissoria"),
                  replaceOrInsert(promissoria, QStringLiteral("NOTAPROMISSORIA.rtm")));
    // Names are compared whole, so the item DAV1 is separate from DAV and the steps above do not
    // touch it.
    b.step(QStringLiteral("1500405"))
        .work(QStringLiteral("templateDav1"), insertOnly(QStringLiteral("DAV1"), QStringLiteral("DAV1.rtm")));

    // Databases made before the printable documents came into the base step lack their tables.
    b.step(QStringLiteral("2501555"))
        .guarded(QStringLiteral(R"(CREATE TABLE DOCUMENTOTIPO (
            DOT_COD INTEGER NOT NULL,
            DOT_NOM VARCHAR(100) COLLATE PT_PT,
            DOT_TIP CHAR(1) COLLATE PT_PT,
            DOT_SQL BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            DOT_SQI BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            DOT_SGI BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            DOT_SQU BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            DOT_SQS BLOB SUB_TYPE 1 SEGMENT SIZE 80,
            CONSTRAINT PK_DOT_COD PRIMARY KEY (DOT_COD)))"))
        .guarded(QStringLiteral(R"(CREATE TABLE DOCUMENTO (
            DOC_COD INTEGER NOT NULL,
            DOC_DOT INTEGER NOT NULL,
            DOC_NOM VARCHAR(100) COLLATE PT_PT,
            DOC_TII CHAR(1) COLLATE PT_PT,
            DOC_NRC INTEGER,
            DOC_AGR CHAR(1) COLLATE PT_PT,
            DOC_IMP VARCHAR(100) COLLATE PT_PT,
            DOC_NIT INTEGER,
            CONSTRAINT PK_DOC_COD PRIMARY KEY (DOC_COD),
            CONSTRAINT FK_DOC_DOT FOREIGN KEY (DOC_DOT) REFERENCES DOCUMENTOTIPO (DOT_COD)))"));
    b.step(QStringLiteral("2501558")).work(QStringLiteral("documentosCartaoPresente"), insereDocumentosCartaoPresente);
    // The correction letter's document (kind 83) with its shipped template.
    b.step(QStringLiteral("2502660")).work(QStringLiteral("documentoCartaCorrecao"), insereDocumentoCartaCorrecao);
    // The consignment prints hand their rows as the screen's datasets: kinds of screen data ("T"),
    // their templates the shop's own. A kind the shop registered stays as it is.
    {
        // Keeps the builder so that the loop can add one statement per kind to this same step.
        // Each row is guarded by itself, so that a kind already present, refused by the primary
        // key on DOT_COD, is a matter for its own statement.
        StepBuilder &consignado = b.step(QStringLiteral("2502061"));
        const std::pair<int, const char *> tipos[] = {
            {24, "CONSIGNADO - MOVIMENTOS POR REMESSA"},
            {77, "CONSIGNADO - DETALHADO POR CLIENTE"},
            {78, "CONSIGNADO - SALDO DA REMESSA"},
            {81, "CONSIGNADO - SALDO DOS PRODUTOS / PERSONALIZADO"},
            {211, "CONSIGNADO - RESUMIDO"},
            {217, "CONSIGNADO - DETALHADO POR CLIENTE/VENDEDOR/GUIA"},
            {218, "CONSIGNADO - DETALHADO POR CLIENTE/EMISSAO"},
            {219, "CONSIGNADO - DETALHADO POR REMESSA"},
        };
        // The name goes between the quotes as it is and is read as Latin-1, so an entry must be
        // plain ASCII without an apostrophe. That is why these names carry no accents, unlike the
        // ones passed through fromUtf8 above.
        for (const auto &[cod, nome] : tipos)
            consignado.guarded(
                QStringLiteral("INSERT INTO DOCUMENTOTIPO (DOT_COD, DOT_NOM, DOT_TIP) VALUES (%1, '%2', 'T')")
                    .arg(cod)
                    .arg(QLatin1String(nome)));
    }

    // The order of a document's datasets: per document (DIX_DOC) and dataset ("C" master, "I"
    // items, "S" sub-items), the fields by position, "D" descending.
    b.step(QStringLiteral("2502210")).guarded(QStringLiteral(R"(CREATE TABLE DOCUMENTOORDEM (
            DIX_DOC INTEGER NOT NULL,
            DIX_TIP CHAR(1) NOT NULL COLLATE PT_PT,
            DIX_ORD INTEGER NOT NULL,
            DIX_DES VARCHAR(31) NOT NULL COLLATE PT_PT,
            DIX_ASC CHAR(1) COLLATE PT_PT,
            CONSTRAINT PK_DOCUMENTOORDEM PRIMARY KEY (DIX_DOC, DIX_TIP, DIX_ORD),
            CONSTRAINT FK_DIX_DOC FOREIGN KEY (DIX_DOC) REFERENCES DOCUMENTO (DOC_COD) ON DELETE CASCADE))"));
}

} // namespace Schema
