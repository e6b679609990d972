// Steps that change the version table itself.
#include <schema/steplibrary.h>

namespace Schema {

void addVersaoSteps(StepBuilder &b)
{
    // The step number moves to VRS_PAF; VRS_COD keeps the program's key from here on.
    b.step(QStringLiteral("1200801"))
        .guarded(QStringLiteral("ALTER TABLE VERSAO ADD VRS_PAF VARCHAR(7) CHARACTER SET ISO8859_1 "
                                "DEFAULT '1200602' NOT NULL COLLATE PT_PT"))
        .run(QStringLiteral("COMMENT ON COLUMN VERSAO.VRS_PAF IS 'VERSAO PAF'"))
        .run(QStringLiteral("ALTER TABLE VERSAO ALTER VRS_COD POSITION 1"))
        .run(QStringLiteral("ALTER TABLE VERSAO ALTER VRS_PAF POSITION 2"))
        .run(QStringLiteral("ALTER TABLE VERSAO ALTER VRS_TXT POSITION 3"))
        .run(QStringLiteral("ALTER TABLE VERSAO ALTER VRS_DTA POSITION 4"))
        .guardedGroup({QStringLiteral("ALTER TABLE VERSAO DROP CONSTRAINT PK_VRS_COD"),
                       QStringLiteral("ALTER TABLE VERSAO ADD CONSTRAINT PK_VRS_COD PRIMARY KEY (VRS_COD, VRS_PAF)")});
}

} // namespace Schema
