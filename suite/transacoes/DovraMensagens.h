#pragma once
// Texts of the transactions domain: one function per message, so that every
// screen that raises the same error shows the same words.
#include "nSuiteGlobal.h"
#include <QDate>
#include <QString>

class NSUITE_EXPORT TDovraMensagens {
public:
    static QString AgenciaNaoLocalizada();
    // A cost centre of an apportionment is synthetic.
    static QString CentroCustoAnalitica();
    static QString CentroCustoJaCadastrado();
    static QString ClienteFornecedorNaoLocalizada();
    static QString CodigoCentroCustoInvalido();
    static QString CodigoCentroCustoNaoLocalizado();
    // The office has no financial configuration (DOVRACFGFINANCEIRO).
    static QString ConfiguracaoNaoLocalizada();
    static QString ContaAnalitica();
    static QString ContaBancNaoLocalizada();
    static QString ContaMaiorQueTitulo();
    static QString ContaNaoLocalizada();
    static QString ContaSelecionadaJaEstaVinculada(const QString& codigoConta);
    static QString ContaSemRateio();
    static QString DataLctoMenorVcto();
    static QString DataMenorQueInicialControleCaixa();
    static QString DescontoMenorQueNegociacao();
    static QString ErroInserirCheque();
    static QString HistoricoNaoLocalizado();
    static QString JurosMenorQueNegociacao();
    static QString MoedaSemCotacao(const QString& nomeMoeda, const QDate& data);
    static QString MultaMenorQueNegociacao();
    static QString NaoEhTransacao();
    static QString NaoPodeTrocarValor();
    static QString NumeroDeParcelasMaiorQueZero();
    static QString PrazoEntreParcelasMaiorQueZero();
    static QString RateioMaiorLimite();
    // An analytic account named among the accounts with apportionment.
    static QString RelContaCenCustoValConta();
    static QString StatusNaoPodeSerIgual();
    static QString TipoContaSintetica();
    static QString TransacaoNaoLocalizada();
    static QString TrocarModalidadeContaComLcto();
    static QString TrocarTipoCentroCustoComLcto();
    static QString TrocarTipoContaComLcto();
    static QString ZeroNegativo();
    static QString ZeroNegativoTitulo();
    // ---- bank reconciliation (DovraMensagensConciliacao.cpp)
    static QString AgruparItensInversaTipoOperacao();
    static QString AgruparItensMesmoTipoOperacao();
    static QString ContaPlanoNaoPossuiContaBancaria();
    static QString DescricaoBancariaJaExiste();
    static QString ExtratoApenasUmLcto();
    static QString MovimentacaoInversaExtrato();
    static QString TipoLancamentoNaoDevePossuirItensCaixa();
    static QString TipoLancamentoNaoPossuiCaixa();
    static QString ValorCaixaDiferenteValorExtrato();
};

class NSUITE_EXPORT TDovraPercentual {
public:
    // The shares of one service (or account) add up to more than 100 percent.
    static QString MaximoPercentual();
};

class NSUITE_EXPORT TDovraListDescricao {
public:
    // Short description of an account modality (MODALIDADECONTA of
    // DOVRACONTA, 0 to 5); empty for any other value.
    static QString DescricaoModalidadeConta(int modalidade);
    // Long caption of an operation type (FINALIDADEACERTO: 1 receipt,
    // 2 payment, 3 movement); empty for any other value.
    static QString DescricaoFinalidadeAcertoExtenso(int finalidade);
    // Short code of a kind of accounting origin (TnGerarContabilizacao, 0 to
    // 8) that the keys of its entries carry; empty for any other value.
    static QString SiglaGerarContabilizacao(int tipo);
    // Description of a document's situation (1 open, 2 partly settled,
    // 3 settled, 4 negotiated, 5 cancelled); empty for any other value.
    static QString PegarSituacaoDoc(int situacao);
};
