#pragma once
// The RPS lot of NFS-e systems 69 and 98 (Caxias do Sul, RS): the
// municipality's own schema, not ABRASF. The lot `envioLote` (no namespace)
// holds one `NFS-e` of model 98 per invoice, every element written even when
// empty; it is signed as a whole (enveloped transform only), sent raw inside
// `tns:enviarLoteNotas`/`xml`, and the accepted lot's protocol is recorded
// and its status query opened (the sending level).
//
// Each RPS carries an access key made of the state, the office's CNPJ or
// CPF, the model, the series, the invoice number and a nine-digit random
// code. The key becomes the invoice's verification code when the lot is
// accepted, in the transaction of the lot's protocol row, and only for an
// invoice without NFS-e number.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"
#include <functional>

class TTarvoDPGerarArqRPSRS0096 : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    TTarvoDPGerarArqRPSRS0096();

    // TWsdlServicoEnviarCaxiasSulRS at "URLEnvio", named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // Empty elements stay in the lot file.
    void InicializarVariaveis() override;
    // The base's registration without its leading zeros.
    QString PegarInscrMunicEscrit() override;
    void CriarTagRaiz() override;
    void CriarTagsInicio() override;
    // One NFS-e element for the current invoice.
    void GerarRPS() override;
    // "yyyy-MM-dd" of the invoice's issue.
    QString PegarDataEmissao() override;
    // The office's discount and reimbursement settings, the document and
    // the walk over the invoices (no RPS count).
    void GerarLote() override;
    // `envioLote` signed with the enveloped transform alone.
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
    // <tns:enviarLoteNotas xmlns:tns="..."><xml>lot</xml></tns:enviarLoteNotas>
    QString AdicionarCabecalho(const QString& ALote) override;
    // `sit` 100 with `cLote`: accepted (lot of the run, protocol cLote,
    // receipt dhRecbto); another `sit`: refused with the children of `mot`
    // joined by " - "; no `sit`, or accepted without `cLote`: refused with
    // a message naming the answer file.
    TRetornoWS MontarRetorno(const QString& AResposta) override;
    // The protocol row and the access keys of the lot, in one transaction.
    void GravarLoteRPSProtocolo(const QString& AProtocolo, int ANumeroLote) override;

    // The additional information of the current RPS: the due date of an
    // invoice in instalments, the invoice's observation and the run's, each
    // line break written "\s\n", at most 256 characters.
    QString InfAdic();

    // The draw behind each RPS's nine-digit code: a whole number from 0 to
    // 999 999 998 (tests replace it).
    std::function<quint32()> SortearCodigo;

    // The access key of each RPS of the lot, recorded on acceptance.
    struct TnChaveRps {
        QString Serie;
        int Numero = 0;
        QString Chave;
    };
    QList<TnChaveRps> FChaves;

    QString FLocalTributacao;
    Decimal FTotalBaseCalculo, FTotalISS, FTotalInss, FTotalIR, FTotalCofins, FTotalCsll, FTotalPis, FTotalServicos,
        FTotalDescontos;

private:
    static QString CortarSemAcentuacao(const QString& ATexto, int ATam);
    QString GerarCodigoNFSe();
    void CriarTagsId();
    QString GerarRefNF(const QString& ACodigo);
    void CriarTagsPrest();
    QString PegarRegimeTributacao();
    void CriarTagsTomS();
    QString PegarNomePaisTomador();
    void CriarTagsDet();
    void CriarTagsTotal();

    // The answer file of the sending (named before the answer is read).
    QString FArquivoResposta;
};

inline const QString SnRS0096SemSituacao =
    QStringLiteral("A resposta do envio não traz a situação do lote (sit); o lote não foi aceito. Verifique o arquivo: %1");
inline const QString SnRS0096SemProtocolo = QStringLiteral(
    "A resposta do envio aceita o lote mas não traz o protocolo (cLote); nada foi gravado. Verifique o arquivo: %1");
