/*
 * Stores, deletes and pays the instalments of a financial document, receivable or payable. Salvar
 * and RemoverTitulos work on the document named by the list's type, office and header code, so
 * these must be set beforehand. Each runs in one database transaction, reports failure through
 * Erro, and changes the list in memory only after the commit. GerarIntegracao instead turns each
 * title into a cash transaction of its own and throws when one is refused.
 */
#include "ListaTitulos.h"
#include "Transacao.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <memory>

namespace {
// Holds the single shared list, empty until GetInstance creates it. After Destruir, references
// obtained earlier are invalid and the next GetInstance starts a list with default values.
std::unique_ptr<TnListaTitulos>& instanciaListaTitulos()
{
    static std::unique_ptr<TnListaTitulos> l;
    return l;
}

// Table and column names for one kind of title. Prefixo is appended to the common column names:
// "VALOR%4" with REC becomes VALORREC.
struct TTabelaTitulo {
    QString Tabela, Cabecalho, Titulo, Baixa, Prefixo, TabelaCab, ValorCab;
};

TTabelaTitulo tabela(int tipo)
{
    // Any type other than 1 is treated as a payable.
    if (tipo == 1)
        return {QStringLiteral("DOVRACONTARECEBER"), QStringLiteral("CODIGORECEBERCAB"), QStringLiteral("CODIGORECEBER"),
                QStringLiteral("DOVRACONTARECEBERBAIXA"), QStringLiteral("REC"), QStringLiteral("DOVRACONTARECEBERCAB"),
                QStringLiteral("VALORRECCAB")};
    return {QStringLiteral("DOVRACONTAPAGAR"), QStringLiteral("CODIGOPAGARCAB"), QStringLiteral("CODIGOPAGAR"),
            QStringLiteral("DOVRACONTAPAGARBAIXA"), QStringLiteral("PAG"), QStringLiteral("DOVRACONTAPAGARCAB"),
            QStringLiteral("VALORPAGCAB")};
}

QVariant valorOuNulo(const Decimal& v) { return v.isZero() ? QVariant() : QVariant::fromValue(v); }
} // namespace

TnListaTitulos& TnListaTitulos::GetInstance()
{
    auto& l = instanciaListaTitulos();
    if (!l) l = std::make_unique<TnListaTitulos>();
    return *l;
}

void TnListaTitulos::Destruir() { instanciaListaTitulos().reset(); }

QString TnListaTitulos::MsgTituloBaixado()
{
    return QStringLiteral("O documento possui parcelas com baixas e não pode ser excluído.");
}

// Resets the instalments, the last error and the boleto settings, but leaves the type, office,
// header code and the other document data for the caller to replace.
void TnListaTitulos::Clear()
{
    Titulos.clear();
    Erro.clear();
    Confirmado = false;
    CodigoEmpresaCfgBoleto = 0;
    Promissoria = false;
    FinalizarConfiguracoesBoleto();
}

void TnListaTitulos::Salvar()
{
    Erro.clear();
    const TTabelaTitulo t = tabela(TipoTitulo);
    // Codes are assigned to this copy, so after a failure Titulos still has its blank codes and a
    // new attempt numbers them afresh.
    QList<TnTitulosFinanceiro> gravados = Titulos;
    try {
        TnTransacaoScope transacao;
        auto& con = nDMConexao();
        const TnCondicao doCabecalho(QStringLiteral("CODIGOESCRIT = ? and %1 = ?").arg(t.Cabecalho), {CodigoEscrit, CodigoCabecalho});
        for (TnTitulosFinanceiro& x : gravados) {
            // Each row is inserted before the next title asks for its code, so the numbering can
            // take it into account.
            if (x.CodigoTitulo.trimmed().isEmpty())
                x.CodigoTitulo = QString::number(nDMSQLDataSet().PegarProximoCodigo(t.Tabela, t.Titulo, doCabecalho).toLongLong());
            // A zero balance on a title in situation 1 means it was not filled in: a Valor of
            // 150.00 is stored with a Saldo of 150.00. In other situations zero is kept.
            const Decimal saldo = x.Saldo.isZero() && x.Situacao == 1 ? x.Valor : x.Saldo;
            const Decimal nominal = x.Nominal.isZero() ? x.Valor : x.Nominal;
            // The bound values must follow the column order exactly, as nothing else ties them
            // together.
            con.Executar(QStringLiteral("insert into %1 (CODIGOESCRIT, %2, %3, PARCELA%4, DATALANCAMENTO%4, DATAVENCIMENTO%4, "
                                        "VALOR%4, SALDO%4, SITUACAO%4, CODIGOCONTA, CODIGOPESSOAFIN, DOCUMENTO%4, HISTORICO%4, "
                                        "NOMINAL%4, JURO%4, MULTA%4, DESCONTO%4, TARIFA%4, ORIGEM%4) "
                                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                             .arg(t.Tabela, t.Cabecalho, t.Titulo, t.Prefixo),
                         {CodigoEscrit, CodigoCabecalho, x.CodigoTitulo.toInt(), x.Parcela, x.Lancamento, x.Vencimento,
                          QVariant::fromValue(RoundValor(x.Valor)), QVariant::fromValue(RoundValor(saldo)), x.Situacao,
                          x.CodigoConta, x.CodigoPessoaFin, x.Documento.left(20), x.Historico.left(100),
                          QVariant::fromValue(RoundValor(nominal)), valorOuNulo(x.Juro), valorOuNulo(x.Multa),
                          valorOuNulo(x.Desconto), valorOuNulo(x.Tarifa), x.Origem});
        }
        // Recomputed from the stored rows rather than from the list, so instalments saved earlier
        // count too. Three rows of 100.00 give a count of 3 and a total of 300.00; coalesce turns
        // the null sum of no rows into 0.
        con.Executar(QStringLiteral("update %1 set PARCELASCAB = (select count(*) from %2 P where P.CODIGOESCRIT = %1.CODIGOESCRIT "
                                    "and P.%3 = %1.%3), %4 = coalesce((select sum(P.VALOR%5) from %2 P where "
                                    "P.CODIGOESCRIT = %1.CODIGOESCRIT and P.%3 = %1.%3), 0) where CODIGOESCRIT = ? and %3 = ?")
                         .arg(t.TabelaCab, t.Tabela, t.Cabecalho, t.ValorCab, t.Prefixo),
                     {CodigoEscrit, CodigoCabecalho});
        // A receivable gets boletos or promissory notes, not both. This runs after the inserts,
        // since it works on stored instalments, and before the commit, so a failure here undoes
        // them as well.
        if (TipoTitulo == 1 && CodigoEmpresaCfgBoleto > 0 && !Promissoria) emitirBoletos(gravados);
        if (TipoTitulo == 1 && Promissoria) CriarNotasPromissorias(CodigoEscrit, CodigoCabecalho);
        transacao.Commit();
    } catch (const std::exception& e) {
        const auto* en = dynamic_cast<const EnException*>(&e);
        Erro = en ? en->Message() : QString::fromUtf8(e.what());
        return;
    }
    Titulos = gravados;
}

void TnListaTitulos::RemoverTitulos()
{
    Erro.clear();
    const TTabelaTitulo t = tabela(TipoTitulo);
    try {
        TnTransacaoScope transacao;
        const TnCondicao doCabecalho(QStringLiteral("CODIGOESCRIT = ? and %1 = ?").arg(t.Cabecalho), {CodigoEscrit, CodigoCabecalho});
        // Locked before looking for settlements, so that the check and the delete act on the same
        // state of the instalments.
        nDMSQLDataSet().BloquearRegistro(t.Tabela, doCabecalho);
        if (PegarTemRegistro(t.Baixa, doCabecalho)) {
            Erro = MsgTituloBaixado();
            return;
        }
        nDMConexao().Executar(QStringLiteral("delete from %1 where CODIGOESCRIT = ? and %2 = ?").arg(t.Tabela, t.Cabecalho),
                              {CodigoEscrit, CodigoCabecalho});
        transacao.Commit();
    } catch (const std::exception& e) {
        const auto* en = dynamic_cast<const EnException*>(&e);
        Erro = en ? en->Message() : QString::fromUtf8(e.what());
        return;
    }
    Titulos.clear();
}

// Each title becomes a local transaction with one origin line, the title's account, and one
// destination line, the account that pays it, both for the same amount. The first refusal ends the
// loop.
QList<int> TnIntegracaoFinDovraPgtoAVista::GerarIntegracao(const TnListaTitulos& lista)
{
    QList<int> feitas;
    for (const TnTitulosFinanceiro& x : lista.Titulos) {
        TTransacao t;
        t.CodigoEscrit = x.CodigoEscrit > 0 ? x.CodigoEscrit : lista.CodigoEscrit;
        t.DataTransacao = x.Vencimento.isValid() ? x.Vencimento : x.Lancamento;
        t.FinalidadeAcerto = TipoIntegracao;
        t.TipoAcerto = 1;
        t.OrigemDado = Automatico ? 1 : 2;
        t.CodigoPessoaFin = x.CodigoPessoaFin;
        t.TipoMovCaixaOrg = 1;
        t.TipoMovCaixaDst = -1;
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(x.CodigoConta);
        o.SetValorConta(x.Valor);
        o.TemTitulo = true;
        o.Titulo.CodigoEscrit = t.CodigoEscrit;
        o.Titulo.TitOrigem = lista.TipoTitulo == 1 ? otContaReceberDovra : otContaPagar;
        // The sign convention differs from the list's: its 1 stays 1, while its 2 for payables
        // becomes -1.
        o.Titulo.TipoTitulo = lista.TipoTitulo == 1 ? 1 : -1;
        o.Titulo.CodigoCabecalho = x.CodigoCabecalho.isEmpty() ? QString::number(lista.CodigoCabecalho) : x.CodigoCabecalho;
        o.Titulo.CodigoTitulo = x.CodigoTitulo;
        o.Titulo.CodigoPessoaFin = x.CodigoPessoaFin;
        o.Titulo.NomePessoa = x.NomePessoa;
        o.Titulo.Documento = x.Documento;
        o.Titulo.Observacao = x.Historico;
        o.ConverterObservacao(1, 1);
        TConta& d = t.AddDestino();
        d.SetCodigoConta(x.CodigoContaCaixa);
        d.SetValorConta(x.Valor);
        // Copied after ConverterObservacao has run on the origin, so both lines carry the same
        // text.
        d.Observacao = o.Observacao;
        t.Salvar();
        // Refusal is read from this flag; only messages of the error type go into the exception,
        // one per line.
        if (!t.OperacaoSucesso) {
            QStringList textos;
            for (const TMensagem& m : t.ListaMensagens)
                if (m.Tipo == ntMsgErro) textos << m.Texto;
            throw EnException(textos.join(QStringLiteral("\n")));
        }
        feitas << t.CodigoTransacao;
    }
    return feitas;
}
