#pragma once
// The remittance process: the user names the office, the cash account whose
// bank collects the titles, the receivables to send and the collection
// options of the bank's layout; the run checks the combination, creates the
// layout's destination, names the file and hands origin and destination to
// the remittance manager. Afterwards the destination's messages are listed,
// success is reported and the remittance report is offered.
#include "registration/nDMPowerParam.h"
#include "remessa/nRemessaDados.h"
#include <QString>
#include <QStringList>
#include <memory>

class TnOrigemRemessa;
struct TnOpcoesLeiaute;

// Texts of the remittance process.
QString TarvoSCaixaContaBanco();
QString TarvoSRemessaImpRelatorio();

class TTarvoDPGerarRemessa : public TnDMPowerParam {
public:
    TTarvoDPGerarRemessa();
    ~TTarvoDPGerarRemessa() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    // Saves the parameters in the file of the layout chosen.
    void AntesExecutareAbrirTransacao() override;

    // The rules of the parameters by layout, for the parameter changed.
    void npqPowerParamParamChange(TnParamItem& param);
    void npqPowerParamParamExit(TnParamItem& param);
    void npqPowerParamParamEnter(TnParamItem& param);

    // The layout chosen is the CEF SIGCB one.
    bool EhCefSigcb();
    // True only for an existing cash account of bank 104 whose beneficiary
    // code is not 14 characters long (the CNAB 240 form "000.00000000.0").
    bool VerificarCodigoCedenteSigcb();
    // Proposes the next free our-number of the cash account in pNossoNumero
    // (enabled and required); nothing without a cash account.
    void ConfigurarNossoNumero();

    // ---- configurators of the parameters by layout
    void ConfigurarComboPostagemTitulos();
    void ConfigurarCampoDestinoArquivo();
    void ConfiguraComboMulta();
    void ConfigurarParametroAceite();
    void ConfigurarParametroIdentificacaoOcorrencia();
    void ConfiguraComboJuro();
    void ConfiguraComboEmissaoBoleto();
    void ConfigurarComboNegativacao();
    void ConfigurarTipoCobranca();
    void ConfigurarEspecieTitulo(int emissao);
    void ConfigurarProtesto();

    // ---- parameter memory per layout: the file "<class>_L<layout>.npr"
    // in the user's configuration folder, section "<class>_L<layout>".
    QString SecaoParametrosLeiaute();
    QString ArquivoParametrosLeiaute();
    void SalvarParametrosLeiaute();
    // Restores the layout's saved parameters but the office, the cash
    // account, the selection and the layout itself, then raises the change
    // event of every parameter restored, in panel order. A missing or
    // unreadable file restores nothing.
    void CarregarParametrosLeiaute();
    static QString ExclusaoParametrosLeiaute()
    {
        return QStringLiteral("pCodigoEscrit;pContaCaixa;pFiltrarCliente;pData;pSerieNS;pNotaInicial;pNotaFinal;"
                              "pNumeroDctoInicial;pNumeroDctoFinal;pMensagem;pLayout;");
    }

    // The data set of the receivables the last run selected (what pCds
    // refers to); null before a run and after a run that freed its objects.
    TnDMClientDataSet* DataSetOrigem() const;
    // The objects of the last silent ("R") run, kept for the caller.
    TnGerenteRemessa* Gerente() const { return m_gerente.get(); }
    TnDestinoRem* Destino() const { return m_destino.get(); }

    static QString MsgPostagem() { return QStringLiteral("Gentileza informar novamente o parâmetro Postagem do Titulo"); }

    // The layout of the run under way.
    int FLayout = 0;
    bool FDeveCarregarParamsLayout = false;
    bool FNaoEhPrimeiraVez = false;

private:
    int LeiauteAtual();
    // What the layout chosen offers.
    const TnOpcoesLeiaute& Opcoes();
    void LigarParam(const char* nome, bool ligado);
    void ExibirRelatorio();
    void Liberar();

    std::unique_ptr<TnGerenteRemessa> m_gerente;
    std::unique_ptr<TnOrigemRemessa> m_origem;
    std::unique_ptr<TnDestinoRem> m_destino;
};
