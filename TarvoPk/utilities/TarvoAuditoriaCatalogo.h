#pragma once
// The catalogue of the financial data audit: the audit groups and types, the
// statement that finds each type, the sentence, the registration title and
// the class that a finding opens. One statement text serves both database
// engines; the office and the dates are bound values.
#include "data/nSQLDataSet.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

enum TnGrupoAuditoriaEnum {
    tgaCadastros = 0,
    tgaCadastrosPessoas = 1,
    tgaCadastrosServicos = 2,
    tgaCadastrosContratos = 3,
    tgaCadastrosContaResultado = 4,
    tgaMovimentos = 5,
    tgaMovimentosContasReceber = 6,
    tgaMovimentosContasPagar = 7,
    tgaMovimentosAreaTrabalho = 8,
    tgaTransDifRateioCC = 9,
};

enum TnTipoAuditoria {
    ttaClienteSemEnderPadrao = 0,
    ttaClienteCRSemPessoa = 1,
    ttaClienteCPSemPessoa = 2,
    ttaClienteNFSemPessoa = 3,
    ttaServicoSemCodMunic = 4,
    ttaServicoSemConta = 5,
    ttaServicoContrato = 6,
    ttaContaResultado = 7,
    ttaContaCRSemTab = 8,
    ttaContaRecebDifDebCred = 9,
    ttaNotaFiscalDifDebCred = 10,
    ttaContaCPSemTabProv = 11,
    ttaContaPagarDifDebCred = 12,
    ttaContaCaixaRecebSemTab = 13,
    ttaContaPagamentoSemTabPag = 14,
    ttaTransDifDebCred = 15,
    ttaContaSemTabMovCred = 16,
    ttaContaSemTabMovDeb = 17,
    ttaTransDifRateioCC = 18,
};

// One finding of the audit query.
struct TnAuditoriaFin {
    TnTipoAuditoria TipoAuditoria = ttaClienteSemEnderPadrao;
    QString Chave;
    QString Descricao;
    QString Doc;
};

namespace TnAuditoriaCatalogo {
// Heading of a group's rows in the grid (empty for groups 0 and 5).
QString DescricaoGrupo(int grupo);
// The registration title shown beside a finding of the type.
QString DescricaoCadastro(TnTipoAuditoria tipo);
// The sentence of a finding.
QString TextoAuditoria(const TnAuditoriaFin& a);
// The class a finding of the type opens (empty for the transaction types).
QString ClasseCadastro(TnTipoAuditoria tipo);
// The document as kept in a finding: every blank removed, except for the
// contract and cost-centre types whose document is a descriptive text.
QString DocDaAuditoria(TnTipoAuditoria tipo, const QString& doc);
// The audit query of the groups `selecionado` accepts: the statements of
// those groups, each grouped by record with its smallest document, in one
// union ordered by group and type. Empty when no group with statements is
// selected.
TnCondicao MontarSQLAuditorias(const std::function<bool(int grupo)>& selecionado, int codigoEscrit,
                               const QDate& dataIni, const QDate& dataFim);
} // namespace TnAuditoriaCatalogo

// The columns of the audit query (MontarSQLAuditorias): the key and the
// description of the record, the group and type of the finding, and its
// document.
namespace campos::SqlAuditorias {
inline const QString CHAVE = QStringLiteral("CHAVE");
inline const QString DESCR = QStringLiteral("DESCR");
inline const QString GRUPO = QStringLiteral("GRUPO");
inline const QString AUD   = QStringLiteral("AUD");
inline const QString DOC   = QStringLiteral("DOC");
} // namespace campos::SqlAuditorias
