/*
 * Supplies the financial module's query builder with its list of registrations and with three
 * joins added after the base's own. OfertasModulo gives the list, built once and shared by later
 * calls. OnIncluirJoinLigacao looks up the first registration of a join among the tables of the
 * query and appends the join when it is there, whether or not the second one is.
 */
#include "TarvoConstrutorConsultaPersonalizada_U.h"

namespace {
const QString kCcpCadastro = QStringLiteral("Cadastro");
const QString kCcpContaReceber = QStringLiteral("TTarvoDMContaReceber");
const QString kCcpEmpresa = QStringLiteral("TKestuDMEMPRESA");
const QString kCcpPessoa = QStringLiteral("TKestuDMPessoa");
const QString kCcpNotaItem = QStringLiteral("TTarvoDMServicoNotaItem");
const QString kCcpServicoEscrit = QStringLiteral("TTarvoDMServicoEscrit");
constexpr int kCcpValorJoin = 99;
} // namespace

const QList<TnTabelaConsulta>& TTarvoConstrutorConsultaPersonalizada::OfertasModulo()
{
    static const QList<TnTabelaConsulta> ofertas = [] {
        const QString receber = QStringLiteral("Contas a Receber"), contaReceber = QStringLiteral("Conta Receber");
        const QString cadastros = QStringLiteral("Cadastros");
        QList<TnTabelaConsulta> l;
        l.append({QStringLiteral("TnDovraDMDOVRAContaPagarCab"), QStringLiteral("Contas a Pagar"), QStringLiteral("Conta Pagar"),
                  QString(), QString(), QString(), {}});
        l.append({kCcpContaReceber, receber, contaReceber, QString(), QString(), QString(),
                  {QStringLiteral("CODIGOPROTOCOLO"), QStringLiteral("SEQITEMPRO")}});
        // These six differ in class alone: they share the receivables group and its type, and
        // leave the caption and field list empty.
        for (const char* classe : {"TTarvoDMServicoNota", "TTarvoDMServicoNotaItem", "TTarvoDMServicoVariavel", "TTarvoDMServicoFixo",
                                   "TTarvoDMServicoContrato", "TTarvoDMServicoEscrit"})
            l.append({QString::fromLatin1(classe), receber, contaReceber, QString(), QString(), QString(), {}});
        l.append({kCcpEmpresa, cadastros, kCcpCadastro, QString(), QStringLiteral("Escritório"), QStringLiteral("ESCRITORIO"), {}});
        l.append({kCcpPessoa, cadastros, kCcpCadastro, QString(), QStringLiteral("Pessoa"), QStringLiteral("PESSOAFINANCEIRO"), {}});
        return l;
    }();
    return ofertas;
}

void TTarvoConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(QList<TnJoinTable>& joins, const QString& tipo)
{
    // The base runs first, so its joins come before the ones appended here.
    TnConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(joins, tipo);
    // The second registration's class as the query holds it (its own
    // spelling), or as named when it is not in the query.
    const auto segunda = [this](const QString& classe, const QString& tipoSegunda) {
        const TnTabelaEscolhida* t = FindDM(classe, tipoSegunda);
        return t ? t->Classe : classe;
    };
    if (const TnTabelaEscolhida* cr = FindDM(kCcpContaReceber, tipo))
        joins.append({cr->Classe, segunda(kCcpEmpresa, kCcpCadastro), {QStringLiteral("CODIGOESCRIT")},
                      {QStringLiteral("CODIGOESCRIT")}, kCcpValorJoin});
    // Both sides are looked up under the same `tipo`, unlike the receivable's joins, whose second
    // side is looked up under the Cadastro type.
    if (const TnTabelaEscolhida* item = FindDM(kCcpNotaItem, tipo))
        joins.append({item->Classe, segunda(kCcpServicoEscrit, tipo), {QStringLiteral("CODIGOSERVICOESCRIT")},
                      {QStringLiteral("CODIGOSERVICOESCRIT")}, kCcpValorJoin});
    // The two sides name the field differently: the receivable's CODIGOCLIENTE is matched to the
    // person's CODIGOPESSOAFIN.
    if (const TnTabelaEscolhida* cr = FindDM(kCcpContaReceber, tipo))
        joins.append({cr->Classe, segunda(kCcpPessoa, kCcpCadastro), {QStringLiteral("CODIGOCLIENTE")},
                      {QStringLiteral("CODIGOPESSOAFIN")}, kCcpValorJoin});
}
