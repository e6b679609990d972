// Steps of the report explorer and data dictionary tables (rb_folder, rb_item,
// rb_table, rb_field, rb_join) and of the templates stored in rb_item.
#include <schema/steplibrary.h>

#include <core/fbdatabase.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace Schema {

namespace {

// 4 August 2014, 17:10:10, as a day count from 30 December 1899.
constexpr double kModificado = 41855.7154;

QByteArray readTemplate(StepContext &ctx, const QString &fileName, bool *found)
{
    QFile file(QDir(ctx.programFolder()).filePath(fileName));
    *found = file.exists() && file.open(QIODevice::ReadOnly);
    return *found ? file.readAll() : QByteArray();
}

void insertTemplate(StepContext &ctx, const QString &name, const QByteArray &bytes)
{
    QVariant itemId;
    {
        FbStatement gen(ctx.transaction(), QStringLiteral("select Gen_ID(ITEM_ID_GEN,1) from RDB$DataBase"));
        gen.execute();
        if (gen.next())
            itemId = gen.value(0);
        gen.close();
    }
    FbStatement st(ctx.transaction(), QStringLiteral(
        "Insert into RB_ITEM (ITEM_ID, FOLDER_ID, NAME, ITEM_SIZE, ITEM_TYPE, MODIFIED, DELETED, TEMPLATE) "
        "values (:ITEM_ID, 0, :NAME, 210, 1, :MODIFIED, null, :TEMPLATE)"));
    st.setParam(QStringLiteral("ITEM_ID"), itemId);
    st.setParam(QStringLiteral("NAME"), name);
    st.setParam(QStringLiteral("MODIFIED"), kModificado);
    st.setParam(QStringLiteral("TEMPLATE"), bytes);
    st.execute();
}

// Stores the file's whole content as a new top-level report; nothing without the file.
StepWork insertOnly(const QString &name, const QString &fileName)
{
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
    return [name, fileName](StepContext &ctx) {
        bool found = false;
        const QByteArray bytes = readTemplate(ctx, fileName, &found);
        if (!found)
            return;
        bool exists = false;
        {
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
        FbStatement up(ctx.transaction(), QStringLiteral("UPDATE RB_ITEM set TEMPLATE = :TEMPLATE  where NAME = :NAME "));
        up.setParam(QStringLiteral("TEMPLATE"), bytes);
        up.setParam(QStringLiteral("NAME"), name);
        up.execute();
    };
}

} // namespace

void addRelatorioSteps(StepBuilder &b)
{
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
    for (const char *step : {"1401601", "1401604", "1401605"})
        b.step(QString::fromLatin1(step))
            .work(QStringLiteral("templateNotaPromissoria"),
                  replaceOrInsert(promissoria, QStringLiteral("NOTAPROMISSORIA.rtm")));
    b.step(QStringLiteral("1500405"))
        .work(QStringLiteral("templateDav1"), insertOnly(QStringLiteral("DAV1"), QStringLiteral("DAV1.rtm")));
}

} // namespace Schema
