// The small sale of the CF-e tests and the well-formedness check of what the writers give.
#pragma once

#include <sat/cfe.h>

#include <libxml/parser.h>

namespace CfeTeste {

// One shirt at 10.00 paid in cash on till 1, issuer in the Simples Nacional, no recipient.
inline void venda(TCFe &cfe)
{
    // fromDecimal takes an integer and its number of decimal places, so 7 and 2 give 0.07.
    cfe.infCFe.versaoDadosEnt = Currency::fromDecimal(7, 2);
    cfe.ide.CNPJ = QStringLiteral("16716114000172");
    cfe.ide.signAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    cfe.ide.numeroCaixa = 1;
    cfe.Emit.CNPJ = QStringLiteral("11.222.333/0001-81");
    cfe.Emit.IE = QStringLiteral("111.111.111.111");
    cfe.Emit.cRegTrib = RTSimplesNacional;
    TCFe::TDetCollectionItem *det = cfe.Det.New();
    det->nItem = 1;
    det->Prod.cProd = QStringLiteral("123");
    det->Prod.xProd = QStringLiteral("CAMISETA");
    det->Prod.CFOP = QStringLiteral("5.102");
    det->Prod.uCom = QStringLiteral("UN");
    det->Prod.qCom = 1;
    det->Prod.vUnCom = 10;
    det->Imposto.ICMS.CSOSN = csosn102;
    det->Imposto.PIS.CST = pis49;
    det->Imposto.COFINS.CST = cof49;
    TCFe::TMPCollectionItem *mp = cfe.Pagto.New();
    mp->cMP = mpDinheiro;
    mp->vMP = Currency(10);
}

// The issued document's own parts, as the device fills them.
inline void emitido(TCFe &cfe)
{
    cfe.infCFe.versao = Currency::fromDecimal(7, 2);
    cfe.infCFe.versaoSB = 10000;
    // The 44 digits repeat other fields: 35 (cUF), 1508 (year and month of dEmi), the issuer's
    // CNPJ, 59 (modelo), 900002631 (nserieSAT), 000011 (nCFe), 111111 (cNF) and 1 (cDV). Change
    // one of these and the ID must follow by hand.
    cfe.infCFe.ID = QStringLiteral("CFe35150811222333000181599000026310000111111111");
    cfe.ide.cUF = 35;
    cfe.ide.cNF = 111111;
    cfe.ide.modelo = 59;
    cfe.ide.nserieSAT = 900002631;
    cfe.ide.nCFe = 11;
    cfe.ide.SetdEmi(QDate(2015, 8, 20));
    cfe.ide.SethEmi(QTime(14, 30, 5));
    cfe.ide.cDV = 1;
    cfe.ide.assinaturaQRCODE = QString(344, QLatin1Char('Q'));
    cfe.Emit.xNome = QStringLiteral("LOJA DE ROUPAS LTDA");
    cfe.Emit.EnderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    cfe.Emit.EnderEmit.nro = QStringLiteral("5");
    cfe.Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
    cfe.Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    // Held as a number, so the leading zero is lost here; the tests expect it back as 01001000.
    cfe.Emit.EnderEmit.CEP = 1001000;
    // Needs venda to have run first: Items throws for an index with no item.
    TCFe::TProd &prod = cfe.Det.Items(0)->Prod;
    prod.vProd = Currency(10);
    prod.vItem = Currency(10);
    cfe.Total.vCFe = Currency(10);
    cfe.Total.ICMSTot.vProd = Currency(10);
}

// Tells only whether the text parses; no schema is applied. Without the recover option libxml2
// gives null for malformed input, and xmlFreeDoc accepts that null.
inline bool bemFormado(const QByteArray &xml)
{
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "cfe.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

} // namespace CfeTeste
