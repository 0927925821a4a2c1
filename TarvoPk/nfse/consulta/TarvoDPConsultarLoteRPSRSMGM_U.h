#pragma once
// The lot query of NFS-e system 97 (MGM): the provider's ConsultaNfe for the
// lot's single invoice answers with the address of the NFS-e page (host and
// path, no scheme); the page is fetched over HTTPS and its number, control
// number, issue date and status are read by their labels and written into
// the invoice's complement. Any other answer is the provider's message.
//
// The query's credentials are the program's settings
// "nfse/servicos/MGM/consulta/<usuario|pass|prf|usr>", kept enciphered
// (usuario, pass and prf default to the provider's published values; usr
// has no default and must be set).
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"

class TTarvoDPConsultarLoteRPSMGM : public TTarvoDPConsultarLoteRPS {
public:
    void Consultar() override;
    // The query request sent; the provider's answer.
    virtual QString EnviarConsulta();
    void TratarRetornoConsulta(TRetornoWS& ARetorno, const QString& AResposta);
    // The text after the label at `APosicao`: up to the first "</span>",
    // from the last ">" before it.
    static QString ExtrairValorCampo(const QString& ALinha, qsizetype APosicao);
    // The page's bytes as text: the charset of the header, else of the
    // page's meta, else UTF-8 when valid, else Windows-1252.
    static QString DecodificarPagina(const QByteArray& ACorpo, const QString& AContentType);
    // The setting of the query's credential `ANome` (deciphered), or `APadrao`.
    static QString CredencialConsulta(const QString& ANome, const QString& APadrao);

    QString NomeArquivoPagina() const;
};

// The biggest page read (bytes).
inline constexpr qint64 kMGMTamanhoMaximoPagina = 2 * 1024 * 1024;
inline const QString SnMGMSemCredencial = QStringLiteral(
    "A consulta MGM precisa da configuração \"nfse/servicos/MGM/consulta/%1\", que não foi informada.");
inline const QString SnMGMEnderecoInvalido =
    QStringLiteral("O endereço devolvido pela prefeitura não é um endereço de página válido: %1");
inline const QString SnMGMPaginaGrande = QStringLiteral("A página da NFS-e passa do tamanho máximo aceito: %1");
inline const QString SnMGMStatusDesconhecido =
    QStringLiteral("A página da NFS-e traz a situação \"%1\", que não é Emitida nem Cancelada: nada foi gravado. Link: %2");
